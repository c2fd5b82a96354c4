"""Drawing helpers shared by the picture modules.

Everything is drawn on a supersampled canvas (Pic) and reduced with a box filter when saved, which
gives smooth edges. Shapes are masks (PIL "L" images at the supersampled size); a mask is filled
with a paint (a solid colour or a numpy gradient). Output is deterministic: no randomness without a
fixed seed, no metadata in the files.
"""
import math
import pathlib

import numpy as np
from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

FONT_DIR = pathlib.Path("/usr/share/fonts/truetype/dejavu")
FONT_BOLD = str(FONT_DIR / "DejaVuSans-Bold.ttf")
FONT_COND = str(FONT_DIR / "DejaVuSansCondensed-Bold.ttf")
FONT_CJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"

# Design points are half a texture's pixels; positions of the 800 x 480 reference frame become
# design points with 0.6 (x) and 0.667 (y), so one reference unit is 1.2 px across and 1.334 px up.
REF_X = 1.2
REF_Y = 1.334


def rgb(c, a=255):
    return (int(c[0]), int(c[1]), int(c[2]), int(a if len(c) < 4 else c[3]))


def mix(c0, c1, t):
    return tuple(int(round(c0[i] + (c1[i] - c0[i]) * t)) for i in range(len(c0)))


def lighten(c, t):
    return mix(c, (255, 255, 255), t)


def darken(c, t):
    return mix(c, (0, 0, 0), t)


class Pic:
    """A canvas of w x h final pixels, drawn at ss times that size."""

    def __init__(self, w, h, ss=3):
        self.w, self.h, self.ss = int(w), int(h), ss
        self.size = (self.w * ss, self.h * ss)
        self.img = Image.new("RGBA", self.size, (0, 0, 0, 0))
        self._grid = None

    # --- coordinates -----------------------------------------------------------------------
    def grid(self):
        """Pixel-centre coordinates in final pixels, as two float arrays (x, y)."""
        if self._grid is None:
            ys, xs = np.mgrid[0:self.size[1], 0:self.size[0]].astype(np.float32)
            self._grid = ((xs + 0.5) / self.ss, (ys + 0.5) / self.ss)
        return self._grid

    def _pts(self, pts):
        return [(x * self.ss, y * self.ss) for x, y in pts]

    # --- masks -------------------------------------------------------------------------------
    def mask(self):
        return Image.new("L", self.size, 0)

    def poly(self, pts, mask=None, value=255):
        m = mask if mask is not None else self.mask()
        ImageDraw.Draw(m).polygon(self._pts(pts), fill=value)
        return m

    def ellipse(self, cx, cy, rx, ry=None, rot=0.0, mask=None, value=255):
        ry = rx if ry is None else ry
        return self.poly(ellipse_pts(cx, cy, rx, ry, rot), mask, value)

    def circles(self, circles, mask=None):
        m = mask if mask is not None else self.mask()
        for cx, cy, r in circles:
            self.ellipse(cx, cy, r, r, mask=m)
        return m

    def rrect(self, x0, y0, x1, y1, r, mask=None, value=255):
        m = mask if mask is not None else self.mask()
        s = self.ss
        ImageDraw.Draw(m).rounded_rectangle((x0 * s, y0 * s, x1 * s, y1 * s), radius=r * s, fill=value)
        return m

    def line(self, pts, width, mask=None, value=255):
        m = mask if mask is not None else self.mask()
        d = ImageDraw.Draw(m)
        p = self._pts(pts)
        d.line(p, fill=value, width=max(1, int(width * self.ss)), joint="curve")
        r = width * self.ss / 2
        for x, y in (p[0], p[-1]):
            d.ellipse((x - r, y - r, x + r, y + r), fill=value)
        return m

    def tube(self, spine, mask=None, steps=64):
        """A smooth sausage through (x, y, r) points, radius interpolated along the way."""
        m = mask if mask is not None else self.mask()
        pts = catmull(spine, steps)
        for x, y, r in pts:
            self.ellipse(x, y, r, r, mask=m)
        return m

    def text_mask(self, text, size, font=FONT_BOLD, stroke=0, anchor_xy=None, spacing=0):
        """Mask of a text line centred at anchor_xy (final px); returns (mask, stroke_mask)."""
        f = ImageFont.truetype(font, int(size * self.ss))
        cx, cy = anchor_xy if anchor_xy else (self.w / 2, self.h / 2)
        m = self.mask()
        ms = self.mask()
        lines = text.split("\n")
        lh = size * 1.18 * self.ss
        top = cy * self.ss - lh * len(lines) / 2 + lh / 2
        for i, ln in enumerate(lines):
            y = top + i * lh
            ImageDraw.Draw(m).text((cx * self.ss, y), ln, font=f, fill=255, anchor="mm")
            if stroke:
                ImageDraw.Draw(ms).text((cx * self.ss, y), ln, font=f, fill=255, anchor="mm",
                                        stroke_width=int(stroke * self.ss), stroke_fill=255)
        return m, ms

    # --- mask operations -----------------------------------------------------------------------
    def grow(self, m, r):
        """Dilates (r > 0) or erodes (r < 0) a mask by about r final pixels."""
        if r == 0:
            return m
        sigma = abs(r) * self.ss / 2.05
        if r > 0:
            b = m.filter(ImageFilter.GaussianBlur(sigma))
            return b.point(lambda v: 255 if v > 5 else 0)
        inv = ImageChops.invert(m)
        b = inv.filter(ImageFilter.GaussianBlur(sigma))
        return ImageChops.invert(b.point(lambda v: 255 if v > 5 else 0))

    def smooth(self, m, r):
        """Rounds the corners of a mask (blur and threshold at half)."""
        b = m.filter(ImageFilter.GaussianBlur(r * self.ss))
        return b.point(lambda v: 255 if v >= 128 else 0)

    def blur(self, m, r):
        return m.filter(ImageFilter.GaussianBlur(r * self.ss))

    @staticmethod
    def inter(a, b):
        return ImageChops.multiply(a, b)

    @staticmethod
    def union(a, b):
        return ImageChops.lighter(a, b)

    @staticmethod
    def minus(a, b):
        return ImageChops.subtract(a, b)

    def half_plane(self, x0, keep_right=True):
        m = self.mask()
        if keep_right:
            ImageDraw.Draw(m).rectangle((x0 * self.ss, 0, self.size[0], self.size[1]), fill=255)
        else:
            ImageDraw.Draw(m).rectangle((0, 0, x0 * self.ss, self.size[1]), fill=255)
        return m

    # --- paints --------------------------------------------------------------------------------
    def linear(self, c0, c1, p0, p1):
        xs, ys = self.grid()
        dx, dy = p1[0] - p0[0], p1[1] - p0[1]
        t = ((xs - p0[0]) * dx + (ys - p0[1]) * dy) / max(1e-6, dx * dx + dy * dy)
        return _ramp(np.clip(t, 0, 1), c0, c1)

    def vgrad(self, c0, c1, y0=0, y1=None):
        return self.linear(c0, c1, (0, y0), (0, self.h if y1 is None else y1))

    def radial(self, c_in, c_out, cx, cy, r, ry=None, power=1.0):
        xs, ys = self.grid()
        ry = r if ry is None else ry
        t = np.sqrt(((xs - cx) / r) ** 2 + ((ys - cy) / ry) ** 2)
        return _ramp(np.clip(t, 0, 1) ** power, c_in, c_out)

    def stops(self, colors, cx, cy, r):
        """Radial gradient over several (t, colour) stops."""
        xs, ys = self.grid()
        t = np.clip(np.sqrt((xs - cx) ** 2 + (ys - cy) ** 2) / r, 0, 1)
        return _multi(t, colors)

    def vstops(self, colors, y0=0, y1=None):
        _, ys = self.grid()
        y1 = self.h if y1 is None else y1
        t = np.clip((ys - y0) / max(1e-6, y1 - y0), 0, 1)
        return _multi(t, colors)

    # --- drawing -------------------------------------------------------------------------------
    def fill(self, m, paint, alpha=1.0):
        """Composites paint (colour tuple or RGBA array) through mask m."""
        if isinstance(paint, tuple):
            layer = Image.new("RGBA", self.size, rgb(paint))
        else:
            layer = Image.fromarray(paint, "RGBA")
        a = np.asarray(layer.getchannel("A"), dtype=np.float32) * (np.asarray(m, dtype=np.float32) / 255.0)
        if alpha != 1.0:
            a *= alpha
        layer.putalpha(Image.fromarray(np.clip(a, 0, 255).astype(np.uint8), "L"))
        self.img.alpha_composite(layer)

    def shadow(self, m, dx=0.0, dy=3.0, blur=3.0, alpha=0.35, color=(0, 0, 0)):
        sh = ImageChops.offset(m, int(dx * self.ss), int(dy * self.ss))
        self.fill(self.blur(sh, blur), color, alpha)

    def glow(self, m, r, color, alpha=0.8):
        self.fill(self.blur(self.grow(m, r * 0.4), r * 0.6), color, alpha)

    def outlined(self, m, paint, outline=(60, 30, 10), width=3.0, shadow=True):
        """The common bright look: drop shadow, dark outline, filled body."""
        o = self.grow(m, width)
        if shadow:
            self.shadow(o, 0, width * 0.8 + 1, width + 1, 0.3)
        self.fill(o, outline)
        self.fill(m, paint)

    def gloss(self, m, strength=0.55, top=0.05, bottom=0.5):
        """White highlight over the upper part of a shape."""
        bb = m.getbbox()
        if not bb:
            return
        x0, y0, x1, y1 = [v / self.ss for v in bb]
        inner = self.grow(m, -max(1.5, (y1 - y0) * 0.06))
        cx, w = (x0 + x1) / 2, (x1 - x0)
        hl = self.ellipse(cx, y0 + (y1 - y0) * (top + bottom) / 2 * 0.8, w * 0.42, (y1 - y0) * (bottom - top) / 2)
        hl = self.inter(hl, inner)
        paint = self.linear((255, 255, 255, 255), (255, 255, 255, 0), (0, y0), (0, y0 + (y1 - y0) * bottom))
        self.fill(self.blur(hl, 1.0), paint, strength)

    def text(self, text, size, cx=None, cy=None, fill=((255, 255, 255), (255, 230, 120)),
             outline=(90, 40, 0), stroke=None, font=FONT_BOLD, shadow=True, glow=None):
        """Game-style text: gradient fill, thick outline, soft shadow."""
        cx = self.w / 2 if cx is None else cx
        cy = self.h / 2 if cy is None else cy
        stroke = max(1.5, size * 0.12) if stroke is None else stroke
        m, ms = self.text_mask(text, size, font, stroke, (cx, cy))
        bb = m.getbbox()
        if not bb:
            return
        y0, y1 = bb[1] / self.ss, bb[3] / self.ss
        if glow:
            self.glow(ms, size * 0.35, glow, 0.9)
        if shadow:
            self.shadow(ms, 0, size * 0.07 + 1, size * 0.05 + 0.5, 0.45)
        if outline is not None:
            self.fill(ms, outline)
        if isinstance(fill, tuple) and isinstance(fill[0], tuple):
            paint = self.linear(rgb(fill[0]), rgb(fill[1]), (0, y0), (0, y1))
        else:
            paint = fill
        self.fill(m, paint)
        # a thin light band across the top half of the letters
        band = self.inter(m, self.half_plane_y(y0 + (y1 - y0) * 0.42))
        self.fill(band, (255, 255, 255), 0.18)

    def half_plane_y(self, y, keep_top=True):
        m = self.mask()
        if keep_top:
            ImageDraw.Draw(m).rectangle((0, 0, self.size[0], y * self.ss), fill=255)
        else:
            ImageDraw.Draw(m).rectangle((0, y * self.ss, self.size[0], self.size[1]), fill=255)
        return m

    def paste(self, other, cx, cy, scale=1.0, rot=0.0, alpha=1.0):
        """Draws another finished picture (RGBA Image, final pixels) centred at (cx, cy)."""
        im = other
        if scale != 1.0 or self.ss != 1:
            f = scale * self.ss
            im = im.convert("RGBa").resize((max(1, int(im.width * f)), max(1, int(im.height * f))),
                                           Image.LANCZOS).convert("RGBA")
        if rot:
            im = im.rotate(rot, resample=Image.BICUBIC, expand=True)
        if alpha != 1.0:
            a = np.asarray(im.getchannel("A"), dtype=np.float32) * alpha
            im = im.copy()
            im.putalpha(Image.fromarray(a.astype(np.uint8), "L"))
        x = int(round(cx * self.ss - im.width / 2))
        y = int(round(cy * self.ss - im.height / 2))
        layer = Image.new("RGBA", self.size, (0, 0, 0, 0))
        layer.paste(im, (x, y))
        self.img.alpha_composite(layer)

    # --- output --------------------------------------------------------------------------------
    def final(self):
        im = self.img
        if self.ss != 1:
            im = im.convert("RGBa").reduce(self.ss).convert("RGBA")
        return im


def _ramp(t, c0, c1):
    c0 = np.array(rgb(c0), dtype=np.float32)
    c1 = np.array(rgb(c1), dtype=np.float32)
    out = c0 + (c1 - c0) * t[..., None]
    return np.clip(out + 0.5, 0, 255).astype(np.uint8)


def _multi(t, colors):
    ts = [c[0] for c in colors]
    cs = np.array([rgb(c[1]) for c in colors], dtype=np.float32)
    out = np.empty(t.shape + (4,), dtype=np.float32)
    for ch in range(4):
        out[..., ch] = np.interp(t, ts, cs[:, ch])
    return np.clip(out + 0.5, 0, 255).astype(np.uint8)


def ellipse_pts(cx, cy, rx, ry, rot=0.0, n=None):
    n = n or max(24, int((rx + ry) * 1.5))
    c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        x, y = rx * math.cos(a), ry * math.sin(a)
        pts.append((cx + x * c - y * s, cy + x * s + y * c))
    return pts


def star_pts(cx, cy, r_out, r_in, n=5, rot=-90.0):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + 180.0 * i / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def catmull(points, steps):
    """Catmull-Rom interpolation through tuples (any length), steps samples per segment."""
    if len(points) < 2:
        return list(points)
    p = [points[0]] + list(points) + [points[-1]]
    out = []
    for i in range(1, len(p) - 2):
        p0, p1, p2, p3 = p[i - 1], p[i], p[i + 1], p[i + 2]
        for k in range(steps):
            t = k / steps
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * ((2 * p1[j]) + (-p0[j] + p2[j]) * t
                                    + (2 * p0[j] - 5 * p1[j] + 4 * p2[j] - p3[j]) * t2
                                    + (-p0[j] + 3 * p1[j] - 3 * p2[j] + p3[j]) * t3)
                             for j in range(len(p1))))
    out.append(points[-1])
    return out


def save_png(im, path):
    path = pathlib.Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    im.save(path, format="PNG", optimize=True)


def save_jpg(im, path, quality=88):
    path = pathlib.Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    bg = Image.new("RGB", im.size, (0, 0, 0))
    bg.paste(im, mask=im.getchannel("A") if im.mode == "RGBA" else None)
    bg.save(path, format="JPEG", quality=quality, optimize=True, subsampling=0)


def text_width(text, size, font=FONT_BOLD):
    f = ImageFont.truetype(font, int(size))
    return max(f.getlength(t) for t in text.split("\n"))


def fit_size(text, size, max_w, font=FONT_BOLD):
    """The largest font size up to size for which the text fits max_w pixels."""
    while size > 6 and text_width(text, size, font) > max_w:
        size -= 1
    return size
