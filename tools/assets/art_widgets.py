"""Reusable pictures: boards, buttons, labels, banners, icons and scenic backgrounds."""
import math

import numpy as np

from art_common import (FONT_BOLD, Pic, darken, fit_size, lighten, mix, star_pts, text_width)

GOLD = (255, 196, 40)
GREEN = (80, 200, 60)
BLUE = (50, 150, 240)
RED = (235, 60, 50)
PURPLE = (160, 80, 230)
ORANGE = (255, 140, 30)
WOOD = (196, 120, 56)
CREAM = (255, 244, 214)


def board(w, h, base=WOOD, radius=None, border=None, inner=CREAM, pattern=True, alpha=1.0):
    """A framed panel: dark rim, bevelled frame in base colour, light inner field."""
    p = Pic(w, h, 2)
    r = radius if radius is not None else min(w, h) * 0.12
    border = border or max(6, min(w, h) * 0.06)
    outer = p.rrect(3, 3, w - 3, h - 5, r)
    p.shadow(outer, 0, 3, 3, 0.35)
    p.fill(outer, darken(base, 0.55))
    frame = p.rrect(5, 5, w - 5, h - 7, r * 0.92)
    p.fill(frame, p.vgrad(lighten(base, 0.35), darken(base, 0.15), 5, h - 7))
    if inner is not None:
        field = p.rrect(5 + border, 5 + border, w - 5 - border, h - 7 - border, max(2, r * 0.7))
        p.fill(p.grow(field, 2), darken(base, 0.35))
        p.fill(field, p.vgrad(lighten(inner, 0.3), darken(inner, 0.06), 5 + border, h - 7 - border), alpha)
        if pattern:
            m = p.mask()
            for k in range(-h // 14, w // 14 + h // 14):
                x = k * 14
                p.line([(x, 0), (x + h, h)], 1.2, mask=m)
            p.fill(p.inter(m, field), (255, 255, 255), 0.16)
    p.fill(p.inter(frame, p.half_plane_y(h * 0.12)), (255, 255, 255), 0.2)
    return p.final()


def button(w, h, text="", color=GREEN, size=None, text_color=((255, 255, 255), (255, 250, 200)), radius=None,
           font=FONT_BOLD):
    """A glossy rounded button with its label."""
    p = Pic(w, h, 3)
    r = radius if radius is not None else h * 0.42
    outer = p.rrect(2, 2, w - 2, h - 4, r)
    p.shadow(outer, 0, 2, 2, 0.35)
    p.fill(outer, darken(color, 0.5))
    body = p.rrect(4, 4, w - 4, h - 7, r * 0.9)
    p.fill(body, p.vgrad(lighten(color, 0.35), darken(color, 0.12), 4, h - 7))
    lip = p.minus(body, p.rrect(4, 4, w - 4, h - 10, r * 0.9))
    p.fill(lip, darken(color, 0.3))
    hl = p.inter(p.rrect(8, 6, w - 8, h * 0.48, r * 0.6), body)
    p.fill(hl, p.vgrad((255, 255, 255, 150), (255, 255, 255, 20), 6, h * 0.48))
    if text:
        s = size or fit_size(text, h * 0.5, w - h * 0.6, font)
        p.text(text, s, w / 2, h / 2 - 1.5, fill=text_color, outline=darken(color, 0.6), font=font,
               stroke=max(1.5, s * 0.1))
    return p.final()


def round_button(d, color, symbol):
    """A round glossy button; symbol(p, cx, cy, r) draws the sign on it."""
    p = Pic(d, d, 3)
    c = d / 2
    outer = p.ellipse(c, c, c - 2)
    p.shadow(outer, 0, 2, 2, 0.35)
    p.fill(outer, darken(color, 0.5))
    body = p.ellipse(c, c - 1, c - 4.5)
    p.fill(body, p.vgrad(lighten(color, 0.4), darken(color, 0.15), 4, d - 4))
    symbol(p, c, c - 1, c - 4.5)
    p.gloss(body, 0.5, 0.02, 0.45)
    return p.final()


def label(text, size, fill=((255, 255, 255), (255, 220, 90)), outline=(110, 50, 0), glow=None, pad=None, w=None,
          font=FONT_BOLD, stroke=None):
    """A picture that holds only a line (or lines) of game text."""
    lines = text.split("\n")
    tw = max(text_width(ln, size, font) for ln in lines)
    pad = pad if pad is not None else size * 0.35 + (size * 0.4 if glow else 0)
    W = int(w or tw + 2 * pad)
    if w:
        size = fit_size(max(lines, key=len), size, w - 2 * pad, font)
    H = int(size * 1.18 * len(lines) + 2 * pad)
    p = Pic(W + (W % 2), H + (H % 2), 3)
    p.text(text, size, fill=fill, outline=outline, glow=glow, font=font, stroke=stroke)
    return p.final()


def banner(w, h, text, color=RED, size=None):
    """A ribbon with folded ends and a text."""
    p = Pic(w, h, 2)
    e = h * 0.35
    left = p.poly([(2, h * 0.3), (e * 1.6, h * 0.3), (e * 1.6, h - 6), (2, h - 6), (e * 0.8, h * 0.64)])
    right = p.poly([(w - 2, h * 0.3), (w - e * 1.6, h * 0.3), (w - e * 1.6, h - 6), (w - 2, h - 6),
                    (w - e * 0.8, h * 0.64)])
    for m in (left, right):
        p.fill(p.grow(m, 2), darken(color, 0.6))
        p.fill(m, darken(color, 0.25))
    mid = p.rrect(e, 4, w - e, h - h * 0.22, h * 0.12)
    p.outlined(mid, p.vgrad(lighten(color, 0.3), darken(color, 0.1), 4, h * 0.8), darken(color, 0.6), 2.5)
    p.fill(p.inter(mid, p.half_plane_y(h * 0.35)), (255, 255, 255), 0.2)
    s = size or fit_size(text, h * 0.42, w - 2.6 * e)
    p.text(text, s, w / 2, h * 0.4, outline=darken(color, 0.6))
    return p.final()


# --- icons -------------------------------------------------------------------------------------

def draw_coin(p, cx, cy, r):
    m = p.ellipse(cx, cy, r)
    p.fill(p.grow(m, max(1.2, r * 0.08)), (150, 80, 0))
    p.fill(m, p.radial((255, 246, 160), (230, 150, 10), cx - r * 0.3, cy - r * 0.35, r * 1.5))
    p.fill(p.minus(p.ellipse(cx, cy, r * 0.78), p.ellipse(cx, cy, r * 0.66)), (220, 140, 10), 0.8)
    p.fill(p.poly(star_pts(cx, cy, r * 0.45, r * 0.2, 5)), (255, 250, 200))
    p.fill(p.inter(p.ellipse(cx - r * 0.3, cy - r * 0.45, r * 0.45, r * 0.25, rot=-30), m), (255, 255, 255), 0.6)


def coins(size, count):
    """count 1: one coin; 2: a few; 3: a pile; 4: a heap."""
    p = Pic(size, size, 3)
    s = size
    places = {1: [(0.5, 0.5, 0.42)],
              2: [(0.38, 0.58, 0.32), (0.62, 0.44, 0.32)],
              3: [(0.3, 0.64, 0.26), (0.7, 0.64, 0.26), (0.5, 0.36, 0.28)],
              4: [(0.24, 0.7, 0.22), (0.5, 0.72, 0.22), (0.76, 0.7, 0.22), (0.36, 0.46, 0.23), (0.64, 0.46, 0.23),
                  (0.5, 0.24, 0.22)]}[count]
    for x, y, r in places:
        draw_coin(p, x * s, y * s, r * s)
    return p.final()


def draw_diamond(p, cx, cy, r, color=(80, 210, 255)):
    pts = [(cx - r, cy - r * 0.3), (cx - r * 0.5, cy - r * 0.8), (cx + r * 0.5, cy - r * 0.8), (cx + r, cy - r * 0.3),
           (cx, cy + r)]
    m = p.poly(pts)
    p.fill(p.grow(m, max(1.2, r * 0.08)), darken(color, 0.6))
    p.fill(m, p.linear(lighten(color, 0.6), darken(color, 0.2), (cx - r, cy - r), (cx + r, cy + r)))
    facets = [[(cx - r, cy - r * 0.3), (cx - r * 0.5, cy - r * 0.8), (cx - r * 0.2, cy - r * 0.3)],
              [(cx + r * 0.2, cy - r * 0.3), (cx + r * 0.5, cy - r * 0.8), (cx + r, cy - r * 0.3)],
              [(cx - r * 0.2, cy - r * 0.3), (cx + r * 0.2, cy - r * 0.3), (cx, cy + r)]]
    for i, f in enumerate(facets):
        p.fill(p.poly(f), (255, 255, 255), 0.45 if i < 2 else 0.25)
    p.fill(p.poly([(cx - r * 0.5, cy - r * 0.8), (cx + r * 0.5, cy - r * 0.8), (cx + r * 0.2, cy - r * 0.3),
                   (cx - r * 0.2, cy - r * 0.3)]), (255, 255, 255), 0.6)


def diamonds(size, count):
    p = Pic(size, size, 3)
    s = size
    places = {1: [(0.5, 0.52, 0.4)], 2: [(0.36, 0.58, 0.3), (0.64, 0.46, 0.3)],
              3: [(0.28, 0.64, 0.24), (0.72, 0.64, 0.24), (0.5, 0.4, 0.3)]}[count]
    for x, y, r in places:
        draw_diamond(p, x * s, y * s, r * s)
    return p.final()


def draw_star(p, cx, cy, r, filled=True):
    m = p.smooth(p.poly(star_pts(cx, cy, r, r * 0.48, 5)), r * 0.04)
    if filled:
        p.fill(p.grow(m, max(1.5, r * 0.1)), (160, 80, 0))
        p.fill(m, p.radial((255, 252, 170), (255, 170, 0), cx - r * 0.2, cy - r * 0.3, r * 1.3))
        p.gloss(m, 0.5, 0.0, 0.5)
    else:
        p.fill(p.grow(m, max(1.5, r * 0.1)), (70, 60, 70))
        p.fill(m, p.radial((170, 160, 170), (110, 100, 115), cx, cy - r * 0.3, r * 1.2))


def star(size, filled=True):
    p = Pic(size, size, 3)
    draw_star(p, size / 2, size / 2 + size * 0.04, size * 0.46, filled)
    return p.final()


def draw_sword(p, cx, cy, length, angle=-45, blade=(225, 235, 250)):
    ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))

    def pt(u, v):
        return (cx + u * ca - v * sa, cy + u * sa + v * ca)
    L = length
    bl = p.poly([pt(-L * 0.18, -L * 0.07), pt(L * 0.42, -L * 0.07), pt(L * 0.52, 0), pt(L * 0.42, L * 0.07),
                 pt(-L * 0.18, L * 0.07)])
    p.fill(p.grow(bl, 1.8), (40, 50, 70))
    p.fill(bl, p.linear(lighten(blade, 0.5), darken(blade, 0.2), pt(0, -L * 0.07), pt(0, L * 0.07)))
    p.fill(p.line([pt(-L * 0.15, 0), pt(L * 0.44, 0)], max(1.0, L * 0.02)), (255, 255, 255), 0.8)
    guard = p.line([pt(-L * 0.2, -L * 0.2), pt(-L * 0.2, L * 0.2)], L * 0.08)
    p.fill(p.grow(guard, 1.5), (90, 50, 0))
    p.fill(guard, (255, 200, 50))
    grip = p.line([pt(-L * 0.22, 0), pt(-L * 0.42, 0)], L * 0.07)
    p.fill(p.grow(grip, 1.5), (50, 20, 10))
    p.fill(grip, (150, 60, 30))
    pommel = p.ellipse(*pt(-L * 0.46, 0), L * 0.06)
    p.fill(p.grow(pommel, 1.5), (90, 50, 0))
    p.fill(pommel, (255, 210, 60))


def draw_dragon(p, cx, cy, s, color=(235, 60, 40)):
    """A round-bodied friendly dragon head with horns, seen from the side."""
    horn = p.poly([(cx - s * 0.1, cy - s * 0.3), (cx - s * 0.35, cy - s * 0.75), (cx + s * 0.1, cy - s * 0.38)])
    horn2 = p.poly([(cx + s * 0.15, cy - s * 0.32), (cx + s * 0.1, cy - s * 0.8), (cx + s * 0.35, cy - s * 0.3)])
    for hm in (horn, horn2):
        p.fill(p.grow(hm, 1.5), (90, 50, 0))
        p.fill(hm, (255, 220, 120))
    head = p.smooth(p.union(p.ellipse(cx - s * 0.05, cy, s * 0.42, s * 0.38),
                            p.ellipse(cx + s * 0.35, cy + s * 0.12, s * 0.3, s * 0.22)), s * 0.04)
    p.fill(p.grow(head, max(1.5, s * 0.05)), darken(color, 0.6))
    p.fill(head, p.radial(lighten(color, 0.4), darken(color, 0.2), cx - s * 0.1, cy - s * 0.2, s * 0.8))
    belly = p.inter(p.ellipse(cx + s * 0.3, cy + s * 0.3, s * 0.35, s * 0.12), head)
    p.fill(belly, (255, 220, 120))
    eye = p.ellipse(cx + s * 0.05, cy - s * 0.1, s * 0.11, s * 0.13)
    p.fill(eye, (255, 255, 255))
    p.fill(p.ellipse(cx + s * 0.08, cy - s * 0.08, s * 0.06), (30, 10, 10))
    p.fill(p.ellipse(cx + s * 0.55, cy + s * 0.05, s * 0.035), (90, 20, 10))
    for i in range(3):
        fl = p.poly(star_pts(cx + s * 0.78 + i * s * 0.1, cy + s * 0.14, s * (0.12 - i * 0.02),
                             s * 0.05, 4, i * 20))
        p.fill(fl, (255, 200 - i * 40, 40), 0.95)
    p.gloss(head, 0.35)


def item_icon(size, kind):
    """The fight's item buttons and their icon everywhere else: a round badge with the item."""
    color = (255, 120, 40) if kind == "dragon" else (70, 140, 240)

    def sym(p, cx, cy, r):
        if kind == "dragon":
            draw_dragon(p, cx - r * 0.12, cy + r * 0.1, r * 1.1)
        else:
            draw_sword(p, cx, cy, r * 2.1, -45)
    return round_button(size, color, sym)


def gift_box(size, color=(230, 50, 80)):
    p = Pic(size, size, 3)
    s = size
    box = p.rrect(s * 0.14, s * 0.42, s * 0.86, s * 0.92, s * 0.05)
    lid = p.rrect(s * 0.08, s * 0.3, s * 0.92, s * 0.46, s * 0.05)
    for m, c in ((box, color), (lid, lighten(color, 0.15))):
        p.fill(p.grow(m, 2), darken(color, 0.6))
        p.fill(m, p.vgrad(lighten(c, 0.3), darken(c, 0.1), s * 0.3, s * 0.92))
    rib = p.union(p.rrect(s * 0.44, s * 0.3, s * 0.56, s * 0.92, 1), p.mask())
    p.fill(rib, (255, 220, 60))
    for side in (-1, 1):
        loop = p.ellipse(s * 0.5 + side * s * 0.15, s * 0.22, s * 0.15, s * 0.09, rot=side * 25)
        p.fill(p.grow(loop, 1.5), (150, 100, 0))
        p.fill(loop, (255, 220, 60))
    p.fill(p.ellipse(s * 0.5, s * 0.28, s * 0.06), (255, 200, 40))
    return p.final()


# --- scenery -----------------------------------------------------------------------------------

CHAPTERS = {
    0: dict(sky=((120, 200, 255), (210, 240, 255)), hills=[(120, 200, 70), (90, 170, 50), (60, 140, 40)],
            sun=(255, 240, 150)),
    1: dict(sky=((80, 180, 255), (200, 240, 255)), hills=[(60, 160, 230), (30, 120, 210), (240, 210, 140)],
            sun=(255, 250, 200)),
    2: dict(sky=((90, 190, 140), (200, 240, 170)), hills=[(50, 150, 60), (30, 120, 50), (20, 90, 40)],
            sun=(250, 255, 190)),
    3: dict(sky=((70, 20, 40), (230, 90, 40)), hills=[(90, 40, 40), (60, 25, 30), (40, 15, 20)],
            sun=(255, 170, 60)),
}


def scenery(chapter, w=960, h=640, dim=0.0, seed=0):
    """A bright chapter landscape: orchard, beach, jungle or volcano."""
    c = CHAPTERS[chapter]
    rs = np.random.RandomState(900 + chapter * 7 + seed)
    p = Pic(w, h, 1)
    full = p.rrect(-10, -10, w + 10, h + 10, 0)
    p.fill(full, p.vgrad(c["sky"][0], c["sky"][1], 0, h * 0.7))
    sx, sy = w * (0.78 - 0.1 * seed), h * 0.2
    p.fill(p.ellipse(sx, sy, 150), p.radial(c["sun"] + (150,), c["sun"] + (0,), sx, sy, 150))
    p.fill(p.ellipse(sx, sy, 55), c["sun"])
    if chapter != 3:
        for _ in range(5):
            x, y = rs.rand() * w, h * (0.08 + rs.rand() * 0.25)
            cloud = p.mask()
            for k in range(5):
                p.ellipse(x + (k - 2) * 34, y + (abs(k - 2) * 8), 40 - abs(k - 2) * 7, 26, mask=cloud)
            p.fill(cloud, (255, 255, 255), 0.85)
    else:
        for _ in range(90):
            x, y = rs.rand() * w, rs.rand() * h * 0.6
            p.fill(p.ellipse(x, y, 1 + rs.rand() * 2.5), (255, 200, 90), 0.7)
        for x0 in (w * 0.25, w * 0.7):
            vol = p.poly([(x0 - 260, h * 0.75), (x0 - 60, h * 0.3), (x0 + 60, h * 0.3), (x0 + 260, h * 0.75)])
            p.fill(vol, p.vgrad((110, 50, 50), (50, 20, 25), h * 0.3, h * 0.75))
            lava = p.line([(x0, h * 0.31), (x0 - 30, h * 0.45), (x0 + 10, h * 0.6), (x0 - 20, h * 0.74)], 12)
            p.fill(p.blur(lava, 6), (255, 120, 0), 0.8)
            p.fill(lava, (255, 200, 60))
            p.fill(p.ellipse(x0, h * 0.29, 80, 22), p.radial((255, 230, 120, 255), (255, 80, 0, 0), x0, h * 0.29, 80))
    for i, col in enumerate(c["hills"]):
        base = h * (0.55 + 0.13 * i)
        pts = [(-10, h + 10)]
        ph = rs.rand() * 6
        for k in range(41):
            x = -10 + k * (w + 20) / 40
            y = base - 40 * math.sin(k * 0.35 + ph) - 25 * math.sin(k * 0.9 + ph * 2)
            if chapter == 1 and i < 2:
                y = base - 8 * math.sin(k * 1.3 + ph)
            pts.append((x, y))
        pts.append((w + 10, h + 10))
        hill = p.poly(pts)
        p.fill(hill, p.vgrad(lighten(col, 0.15), darken(col, 0.2), base - 60, h))
        if chapter == 1 and i < 2:
            waves = p.mask()
            for k in range(12):
                y = base + 14 + k * 16
                p.line([(x, y + 4 * math.sin(x * 0.05 + k)) for x in range(-10, w + 20, 20)], 2, mask=waves)
            p.fill(p.inter(waves, hill), (255, 255, 255), 0.3)
    # foreground props
    for _ in range(5 if chapter != 1 else 3):
        x = rs.rand() * w
        y = h * (0.72 + rs.rand() * 0.2)
        if chapter == 0:
            _tree(p, x, y, 60 + rs.rand() * 30, rs)
        elif chapter == 1:
            _palm(p, x, y, 120 + rs.rand() * 40)
        elif chapter == 2:
            _fern(p, x, y, 90 + rs.rand() * 40, rs)
        else:
            rock = p.ellipse(x, y, 50 + rs.rand() * 30, 26 + rs.rand() * 10)
            p.fill(rock, p.vgrad((90, 60, 60), (30, 20, 25), y - 30, y + 30))
            p.fill(p.inter(p.line([(x - 30, y - 5), (x, y + 5), (x + 25, y - 8)], 4), rock), (255, 140, 30), 0.9)
    if dim:
        p.fill(full, p.stops([(0, (0, 0, 0, int(dim * 80))), (0.7, (0, 0, 0, int(dim * 140))),
                              (1, (0, 0, 0, int(dim * 220)))], w / 2, h / 2, math.hypot(w, h) / 2))
    return p.final()


def _tree(p, x, y, s, rs):
    trunk = p.rrect(x - s * 0.1, y - s * 0.9, x + s * 0.1, y, s * 0.05)
    p.fill(trunk, (130, 80, 40))
    crown = p.mask()
    for k in range(6):
        a = k * math.pi / 3
        p.ellipse(x + s * 0.45 * math.cos(a), y - s * 1.1 + s * 0.3 * math.sin(a), s * 0.45, mask=crown)
    p.fill(crown, p.radial((140, 220, 80), (50, 140, 40), x - s * 0.3, y - s * 1.4, s * 1.2))
    for _ in range(6):
        ax = x + (rs.rand() - 0.5) * s * 1.3
        ay = y - s * (0.8 + rs.rand() * 0.7)
        p.fill(p.ellipse(ax, ay, s * 0.1), (235, 40, 40))


def _palm(p, x, y, s):
    trunk = p.line([(x, y), (x + s * 0.1, y - s * 0.5), (x + s * 0.25, y - s)], s * 0.08)
    p.fill(trunk, (160, 110, 60))
    tx, ty = x + s * 0.25, y - s
    for a in (-160, -120, -60, -20, 20, 160):
        ca, sa = math.cos(math.radians(a)), math.sin(math.radians(a))
        leaf = p.line([(tx, ty), (tx + s * 0.35 * ca, ty + s * 0.35 * sa - s * 0.08),
                       (tx + s * 0.6 * ca, ty + s * 0.6 * sa + s * 0.1)], s * 0.09)
        p.fill(leaf, (60, 160, 60))


def _fern(p, x, y, s, rs):
    for k in range(7):
        a = math.radians(-160 + k * 23 + rs.rand() * 8)
        ca, sa = math.cos(a), math.sin(a)
        leaf = p.line([(x, y), (x + s * 0.5 * ca, y + s * 0.5 * sa - s * 0.15), (x + s * ca, y + s * sa)], s * 0.12)
        p.fill(leaf, mix((40, 150, 50), (120, 200, 60), rs.rand()))
