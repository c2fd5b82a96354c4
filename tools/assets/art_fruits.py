"""Monsters: fruits and their halves, special fruits, the pitaya and its pieces, bombs, the bosses'
still pictures, juice splashes and droplets (monsters/...).

Every monster picture is centred on the sprite position and drawn inside the hit circles of the
monster table (monster_table.py); check_fit() measures that at generation time, and the C++
hit-area test measures it again on the committed files.
"""
import math

import numpy as np

from art_common import Pic, darken, lighten, mix, save_png, star_pts
from monster_table import (MIN_FILL, MIN_INSIDE, OPAQUE_ALPHA, canvas_for, hit_circles_px)

SS = 3

# Juice colours 0..5: pale green (apple, avocado), yellow, orange, crimson, pink, ice blue.
JUICE = [(178, 226, 70), (255, 210, 30), (255, 132, 16), (214, 16, 52), (255, 84, 128), (96, 196, 255)]


class Fruit:
    """A fruit drawn from a silhouette: skin colours (light, base, dark), flesh colours
    (flesh, rind), and hooks for its details."""

    def __init__(self, mid, skin, flesh, rind, margin=(4, 4, 4, 4), outline=None):
        self.mid = mid
        self.skin = skin
        self.flesh = flesh
        self.rind = rind
        self.w, self.h = canvas_for(mid, margin)
        self.cx, self.cy = self.w / 2, self.h / 2
        self.outline = outline or darken(skin[2], 0.45)

    # hooks -----------------------------------------------------------------------------------
    def silhouette(self, p):
        raise NotImplementedError

    def skin_details(self, p, sil):
        pass

    def extras_back(self, p):
        """Parts drawn behind the body (returned mask is outlined)."""
        return None

    def extras(self, p):
        pass

    def flesh_details(self, p, face, right):
        pass

    def light_pos(self, sil, p):
        bb = sil.getbbox()
        x0, y0, x1, y1 = [v / p.ss for v in bb]
        return x0 + (x1 - x0) * 0.35, y0 + (y1 - y0) * 0.3, max(x1 - x0, y1 - y0) * 0.75

    # drawing ---------------------------------------------------------------------------------
    def body(self, p):
        sil = self.silhouette(p)
        back = self.extras_back(p)
        if back is not None:
            p.fill(p.grow(back, 2.2), darken(self.outline, 0.1))
        p.fill(p.grow(sil, 2.4), self.outline)
        if back is not None:
            self.draw_back(p, back)
        lx, ly, lr = self.light_pos(sil, p)
        paint = p.stops([(0.0, self.skin[0]), (0.45, self.skin[1]), (1.0, self.skin[2])], lx, ly, lr)
        p.fill(sil, paint)
        self.skin_details(p, sil)
        p.gloss(sil, 0.45, 0.04, 0.42)
        self.extras(p)
        return sil

    def draw_back(self, p, back):
        p.fill(back, (90, 170, 50))

    def whole(self):
        p = Pic(self.w, self.h, SS)
        self.body(p)
        return p.final()

    def half(self, right):
        """The right (first) or left (second) half, its cut face showing the flesh."""
        p = Pic(self.w, self.h, SS)
        sil = self.body(p)
        bb = sil.getbbox()
        x0, y0, x1, y1 = [v / p.ss for v in bb]
        mid_x = (x0 + x1) / 2
        clip = p.half_plane(mid_x + (1 if right else -1), keep_right=right)
        # keep only this side of the drawn fruit
        a = np.asarray(p.img.getchannel("A"), dtype=np.float32) * (np.asarray(clip, np.float32) / 255)
        from PIL import Image
        p.img.putalpha(Image.fromarray(a.astype(np.uint8), "L"))
        sil_h = p.inter(p.grow(sil, 1.0), clip)
        fw = (x1 - x0) * 0.36
        face = p.ellipse(mid_x, (y0 + y1) / 2, fw, (y1 - y0) / 2 + 4)
        face = p.inter(p.inter(face, p.grow(sil, -1.0)), clip)
        p.fill(p.inter(p.grow(face, 1.6), sil_h), self.outline)
        p.fill(face, self.rind)
        inner = p.inter(p.grow(face, -max(2.5, (x1 - x0) * 0.035)), clip)
        fx = mid_x + (fw * 0.35 if right else -fw * 0.35)
        paint = p.stops([(0.0, lighten(self.flesh, 0.35)), (0.7, self.flesh), (1.0, darken(self.flesh, 0.12))],
                        fx, (y0 + y1) / 2, max(fw, (y1 - y0) / 2))
        p.fill(inner, paint)
        self.flesh_details(p, inner, right)
        p.fill(p.blur(p.inter(inner, p.half_plane_y((y0 + y1) / 2 - (y1 - y0) * 0.1)), 2), (255, 255, 255), 0.18)
        return p.final()


def _rng(seed):
    return np.random.RandomState(seed)


def _dots(p, mask, n, r, color, seed, alpha=1.0, min_dist=0):
    """n small dots at random places inside mask."""
    rs = _rng(seed)
    arr = np.asarray(mask)
    ys, xs = np.nonzero(arr > 128)
    if len(xs) == 0:
        return
    m = p.mask()
    for _ in range(n):
        i = rs.randint(len(xs))
        p.ellipse(xs[i] / p.ss, ys[i] / p.ss, r * (0.7 + 0.6 * rs.rand()), mask=m)
    p.fill(p.inter(m, mask), color, alpha)


def _seeds(p, mask, cx, cy, n, ring_r, size, color, rot=0.0):
    m = p.mask()
    for i in range(n):
        a = math.radians(rot + 360.0 * i / n)
        x, y = cx + ring_r * math.cos(a), cy + ring_r * math.sin(a)
        p.ellipse(x, y, size, size * 0.55, rot=math.degrees(a), mask=m)
    p.fill(p.inter(m, mask), color)


def _leaf(p, x, y, length, width, angle, color=(80, 180, 50), outline=(30, 80, 20)):
    ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    pts = []
    for i in range(21):
        t = i / 20
        w = width * math.sin(math.pi * t)
        pts.append((t * length, -w))
    for i in range(20, -1, -1):
        t = i / 20
        w = width * math.sin(math.pi * t) * 0.8
        pts.append((t * length, w))
    pts = [(x + u * ca - v * sa, y + u * sa + v * ca) for u, v in pts]
    m = p.poly(pts)
    p.fill(p.grow(m, 1.6), outline)
    p.fill(m, p.linear(lighten(color, 0.35), darken(color, 0.15), (x, y), (x + length * ca, y + length * sa)))
    vein = p.line([(x + 2 * ca, y + 2 * sa), (x + length * 0.85 * ca, y + length * 0.85 * sa)], 1.1)
    p.fill(vein, darken(color, 0.3), 0.8)
    return m


def _stem(p, pts, width=4.0, color=(120, 75, 35)):
    m = p.line(pts, width)
    p.fill(p.grow(m, 1.4), (60, 35, 15))
    p.fill(m, color)
    return m


# --- the fruits --------------------------------------------------------------------------------

class Pineapple(Fruit):
    def __init__(self):
        super().__init__(0, ((255, 236, 120), (246, 178, 38), (176, 96, 14)), (255, 232, 110), (236, 196, 70),
                         margin=(4, 40, 4, 4))

    def silhouette(self, p):
        return p.ellipse(self.cx, self.cy + 31, 49, 57)

    def skin_details(self, p, sil):
        m = p.mask()
        for k in range(-8, 9):
            x = self.cx + k * 14
            p.line([(x - 70, self.cy - 40), (x + 70, self.cy + 100)], 1.6, mask=m)
            p.line([(x + 70, self.cy - 40), (x - 70, self.cy + 100)], 1.6, mask=m)
        p.fill(p.inter(m, sil), (160, 90, 10), 0.7)
        dots = p.mask()
        for i in range(-6, 7):
            for j in range(-2, 12):
                x = self.cx + i * 14 + (7 if j % 2 else 0)
                y = self.cy - 24 + j * 10.5
                p.ellipse(x, y + 4, 2.2, 1.6, mask=dots)
        p.fill(p.inter(dots, p.grow(sil, -3)), (255, 240, 160), 0.85)

    def extras(self, p):
        top = self.cy + 31 - 55
        for ang, ln, w in ((-150, 26, 6), (-30, 26, 6), (-125, 34, 6.5), (-55, 34, 6.5), (-90, 40, 7)):
            _leaf(p, self.cx + math.cos(math.radians(ang)) * 4, top + 6, ln, w, ang, (70, 170, 60))

    def flesh_details(self, p, face, right):
        bb = face.getbbox()
        cx = (bb[0] + bb[2]) / 2 / p.ss
        core = p.ellipse(cx, self.cy + 31, 7, 40)
        p.fill(p.inter(core, face), (255, 244, 190))
        _dots(p, face, 26, 1.3, (240, 180, 40), 11)


class Banana(Fruit):
    SPINE = [(-66, 8, 12), (-44, 20, 27), (-14, 22, 26), (14, 17, 24), (40, 2, 19), (56, -9, 9)]

    def __init__(self, mid=1, skin=((255, 246, 150), (255, 214, 40), (206, 140, 10)), flesh=(255, 244, 196),
                 rind=(250, 214, 90), spine=None, outline=None):
        super().__init__(mid, skin, flesh, rind, margin=(4, 14, 10, 4), outline=outline)
        self.spine = spine or self.SPINE

    def pts(self):
        return [(self.cx + x, self.cy + y, r) for x, y, r in self.spine]

    def silhouette(self, p):
        return p.smooth(p.tube(self.pts()), 1.0)

    def light_pos(self, sil, p):
        x, y, r = self.pts()[1]
        return x + 10, y - r * 0.6, 110

    def skin_details(self, p, sil):
        pts = self.pts()
        ridge = [(x, y - r * 0.35) for x, y, r in pts[1:-1]]
        p.fill(p.inter(p.blur(p.line(ridge, 3.0), 1.5), sil), lighten(self.skin[1], 0.5), 0.55)
        low = [(x, y + r * 0.55) for x, y, r in pts[1:-1]]
        p.fill(p.inter(p.blur(p.line(low, 5.0), 2.5), sil), self.skin[2], 0.45)
        x, y, r = pts[0]
        p.fill(p.inter(p.ellipse(x - 2, y, r * 0.9, r * 0.9), sil), (90, 60, 20))

    def extras(self, p):
        x, y, r = self.pts()[-1]
        _stem(p, [(x - 4, y + 3), (x + 6, y - 6)], 7.0, (150, 120, 50))
        p.fill(p.ellipse(x + 7, y - 7, 3.5, 3.5), (70, 50, 20))

    def flesh_details(self, p, face, right):
        bb = face.getbbox()
        cx, cy = (bb[0] + bb[2]) / 2 / p.ss, (bb[1] + bb[3]) / 2 / p.ss
        _seeds(p, face, cx, cy, 3, 4, 2.2, (150, 110, 50))


class Orange(Fruit):
    def __init__(self):
        super().__init__(2, ((255, 214, 110), (255, 146, 18), (214, 86, 0)), (255, 168, 40), (255, 236, 200))

    def silhouette(self, p):
        return p.ellipse(self.cx, self.cy + 1, 46, 45)

    def skin_details(self, p, sil):
        _dots(p, p.grow(sil, -3), 140, 0.9, (226, 110, 0), 21, 0.7)
        _dots(p, p.grow(sil, -3), 60, 0.8, (255, 220, 150), 22, 0.6)

    def extras(self, p):
        _stem(p, [(self.cx, self.cy - 40), (self.cx + 2, self.cy - 46)], 4.5, (110, 90, 30))
        _leaf(p, self.cx + 2, self.cy - 44, 24, 8, -30, (60, 170, 50))

    def flesh_details(self, p, face, right):
        bb = face.getbbox()
        cx, cy = (bb[0] + bb[2]) / 2 / p.ss, (bb[1] + bb[3]) / 2 / p.ss
        m = p.mask()
        for i in range(10):
            a = math.radians(36 * i + 18)
            p.line([(cx, cy), (cx + 60 * math.cos(a) * 0.6, cy + 60 * math.sin(a))], 1.8, mask=m)
        p.fill(p.inter(m, face), (255, 236, 200))
        p.fill(p.inter(p.ellipse(cx, cy, 4, 6), face), (255, 240, 210))


class Pear(Fruit):
    def __init__(self):
        super().__init__(3, ((246, 250, 160), (214, 222, 60), (140, 150, 20)), (252, 248, 214), (230, 236, 150),
                         margin=(4, 30, 4, 4))

    def silhouette(self, p):
        c = self.cx
        return p.smooth(p.tube([(c, self.cy + 28, 43), (c, self.cy + 2, 33), (c, self.cy - 22, 21),
                                (c, self.cy - 30, 17)]), 1.5)

    def skin_details(self, p, sil):
        p.fill(p.inter(p.blur(p.ellipse(self.cx + 22, self.cy + 18, 18, 22), 6), sil), (240, 140, 60), 0.5)
        _dots(p, p.grow(sil, -3), 50, 0.8, (140, 120, 40), 31, 0.55)

    def extras(self, p):
        _stem(p, [(self.cx, self.cy - 44), (self.cx + 3, self.cy - 52), (self.cx + 7, self.cy - 58)], 4.0)
        _leaf(p, self.cx + 4, self.cy - 52, 22, 7, -20, (70, 170, 50))

    def flesh_details(self, p, face, right):
        bb = face.getbbox()
        cx = (bb[0] + bb[2]) / 2 / p.ss
        core = p.tube([(cx, self.cy + 22, 11), (cx, self.cy - 4, 5), (cx, self.cy - 26, 2)])
        p.fill(p.inter(core, face), (245, 230, 170))
        _seeds(p, face, cx, self.cy + 20, 2, 5, 3.0, (110, 60, 20), rot=90)


class Mango(Fruit):
    def __init__(self):
        super().__init__(4, ((255, 236, 120), (255, 180, 30), (200, 90, 20)), (255, 186, 30), (255, 214, 90))

    def silhouette(self, p):
        c, d = self.cx, self.cy
        return p.smooth(p.tube([(c - 40, d + 3, 19), (c - 18, d + 5, 35), (c + 12, d + 10, 28),
                                (c + 38, d + 13, 19), (c + 50, d + 15, 9)]), 1.5)

    def skin_details(self, p, sil):
        p.fill(p.inter(p.blur(p.ellipse(self.cx - 28, self.cy - 10, 30, 22), 8), sil), (240, 70, 50), 0.7)
        p.fill(p.inter(p.blur(p.ellipse(self.cx + 44, self.cy + 16, 16, 14), 6), sil), (120, 180, 40), 0.8)
        _dots(p, p.grow(sil, -3), 40, 0.7, (255, 240, 170), 41, 0.6)

    def extras(self, p):
        _stem(p, [(self.cx + 50, self.cy + 13), (self.cx + 56, self.cy + 8)], 3.5)

    def flesh_details(self, p, face, right):
        bb = face.getbbox()
        cx, cy = (bb[0] + bb[2]) / 2 / p.ss, (bb[1] + bb[3]) / 2 / p.ss
        m = p.mask()
        for k in range(-4, 5):
            p.line([(cx - 30, cy + k * 7 - 10), (cx + 30, cy + k * 7 + 10)], 1.0, mask=m)
        p.fill(p.inter(m, face), (240, 150, 20), 0.5)


class Avocado(Fruit):
    def __init__(self):
        super().__init__(5, ((150, 200, 80), (66, 120, 40), (30, 60, 20)), (206, 232, 118), (120, 170, 60))

    def silhouette(self, p):
        c, d = self.cx, self.cy
        return p.smooth(p.tube([(c - 38, d - 22, 17), (c - 26, d - 14, 20), (c - 6, d - 1, 23),
                                (c + 15, d + 8, 32), (c + 21, d + 10, 32)]), 1.5)

    def skin_details(self, p, sil):
        _dots(p, p.grow(sil, -2), 160, 1.0, (40, 80, 25), 51, 0.6)
        _dots(p, p.grow(sil, -2), 60, 0.8, (170, 210, 110), 52, 0.5)

    def extras(self, p):
        _stem(p, [(self.cx - 48, self.cy - 30), (self.cx - 53, self.cy - 34)], 4.0, (110, 80, 40))

    def flesh_details(self, p, face, right):
        bb = face.getbbox()
        cx = (bb[0] + bb[2]) / 2 / p.ss
        p.fill(p.inter(p.blur(p.grow(face, -7), 4), face), (240, 240, 140), 0.7)
        if right:
            stone = p.ellipse(cx + 4, self.cy + 8, 14, 17)
            p.fill(p.inter(p.grow(stone, 1.5), face), (90, 50, 20))
            p.fill(p.inter(stone, face), p.radial((200, 130, 70), (130, 70, 30), cx, self.cy + 2, 20))
        else:
            p.fill(p.inter(p.ellipse(cx - 3, self.cy + 8, 13, 16), face), (190, 210, 100))


class Lemon(Fruit):
    def __init__(self):
        super().__init__(6, ((255, 252, 170), (255, 232, 40), (210, 170, 0)), (255, 246, 140), (255, 250, 220))

    def silhouette(self, p):
        m = p.ellipse(self.cx, self.cy, 39, 33, rot=-15)
        a = math.radians(-15)
        for s in (-1, 1):
            p.ellipse(self.cx + s * 38 * math.cos(a), self.cy + s * 38 * math.sin(a), 6, 5, rot=-15, mask=m)
        return p.smooth(m, 2)

    def skin_details(self, p, sil):
        _dots(p, p.grow(sil, -3), 120, 0.8, (220, 190, 10), 61, 0.6)

    def flesh_details(self, p, face, right):
        bb = face.getbbox()
        cx, cy = (bb[0] + bb[2]) / 2 / p.ss, (bb[1] + bb[3]) / 2 / p.ss
        m = p.mask()
        for i in range(8):
            a = math.radians(45 * i + 22)
            p.line([(cx, cy), (cx + 40 * math.cos(a) * 0.6, cy + 40 * math.sin(a))], 1.6, mask=m)
        p.fill(p.inter(m, face), (255, 250, 220))
        _seeds(p, face, cx, cy, 3, 9, 2.0, (240, 230, 170), rot=30)


class Apple(Fruit):
    def __init__(self):
        super().__init__(7, ((255, 130, 110), (232, 34, 40), (140, 8, 20)), (255, 246, 212), (248, 230, 170),
                         margin=(4, 14, 4, 4))

    def silhouette(self, p):
        c, d = self.cx, self.cy
        m = p.ellipse(c, d + 6, 44, 38)
        p.ellipse(c - 18, d - 14, 26, 24, mask=m)
        p.ellipse(c + 18, d - 14, 26, 24, mask=m)
        p.ellipse(c - 10, d + 30, 22, 14, mask=m)
        p.ellipse(c + 10, d + 30, 22, 14, mask=m)
        m = p.minus(m, p.ellipse(c, d - 42, 9, 9))
        return p.smooth(m, 2)

    def skin_details(self, p, sil):
        m = p.mask()
        rs = _rng(71)
        for i in range(9):
            x = self.cx - 36 + i * 9 + rs.rand() * 3
            p.line([(x, self.cy - 26), (x + 3, self.cy + 30)], 1.2, mask=m)
        p.fill(p.inter(p.blur(m, 1.0), sil), (255, 200, 120), 0.25)

    def extras(self, p):
        _stem(p, [(self.cx, self.cy - 30), (self.cx + 2, self.cy - 42), (self.cx + 6, self.cy - 48)], 4.5)
        _leaf(p, self.cx + 4, self.cy - 42, 24, 8, -25, (90, 190, 50))

    def flesh_details(self, p, face, right):
        bb = face.getbbox()
        cx, cy = (bb[0] + bb[2]) / 2 / p.ss, (bb[1] + bb[3]) / 2 / p.ss
        p.fill(p.inter(p.ellipse(cx, cy + 2, 9, 14), face), (240, 226, 170))
        _seeds(p, face, cx, cy + 2, 2, 6, 3.2, (100, 50, 20), rot=90)


class Pomegranate(Fruit):
    def __init__(self):
        super().__init__(8, ((255, 120, 120), (206, 30, 52), (120, 10, 30)), (250, 214, 200), (255, 200, 180),
                         margin=(4, 20, 4, 4))

    def silhouette(self, p):
        return p.ellipse(self.cx - 2.4, self.cy - 3, 44, 43)

    def skin_details(self, p, sil):
        _dots(p, p.grow(sil, -3), 50, 1.0, (255, 170, 140), 81, 0.35)

    def extras(self, p):
        x, y = self.cx - 2.4, self.cy - 44
        pts = [(x - 11, y + 6), (x - 13, y - 10), (x - 6, y - 4), (x, y - 14), (x + 6, y - 4), (x + 13, y - 10),
               (x + 11, y + 6)]
        m = p.poly(pts)
        p.fill(p.grow(m, 1.6), self.outline)
        p.fill(m, p.vgrad((230, 70, 80), (150, 20, 40), y - 14, y + 6))

    def flesh_details(self, p, face, right):
        rs = _rng(82 + right)
        arr = np.asarray(p.grow(face, -3))
        ys, xs = np.nonzero(arr > 128)
        m = p.mask()
        hl = p.mask()
        for _ in range(70):
            i = rs.randint(len(xs))
            x, y = xs[i] / p.ss, ys[i] / p.ss
            p.ellipse(x, y, 3.6, 4.2, mask=m)
            p.ellipse(x - 1, y - 1.5, 1.2, 1.2, mask=hl)
        p.fill(p.inter(p.grow(m, 0.8), face), (150, 0, 30))
        p.fill(p.inter(m, face), p.radial((255, 60, 90), (200, 0, 40), self.cx, self.cy, 50))
        p.fill(p.inter(hl, face), (255, 220, 230), 0.9)


class Strawberry(Fruit):
    def __init__(self):
        super().__init__(9, ((255, 120, 120), (232, 26, 46), (150, 0, 24)), (255, 120, 130), (240, 40, 60),
                         margin=(4, 8, 4, 4))

    def silhouette(self, p):
        c, d = self.cx - 3.6, self.cy
        m = p.tube([(c, d - 18, 34), (c, d + 8, 28), (c, d + 30, 14), (c, d + 44, 5)])
        p.ellipse(c - 16, d - 22, 26, 22, mask=m)
        p.ellipse(c + 16, d - 22, 26, 22, mask=m)
        return p.smooth(m, 2)

    def skin_details(self, p, sil):
        c, d = self.cx - 3.6, self.cy
        m = p.mask()
        hl = p.mask()
        for j in range(8):
            y = d - 32 + j * 10
            for i in range(-4, 5):
                x = c + i * 10 + (5 if j % 2 else 0)
                p.ellipse(x, y, 1.5, 2.4, mask=m)
        inner = p.grow(sil, -4)
        p.fill(p.inter(p.grow(m, 1.2), inner), (170, 0, 20), 0.6)
        p.fill(p.inter(m, inner), (255, 236, 120))

    def extras(self, p):
        c, d = self.cx - 3.6, self.cy - 40
        m = p.poly(star_pts(c, d, 20, 7, 6, -90))
        p.fill(p.grow(m, 1.5), (30, 90, 20))
        p.fill(m, p.radial((140, 230, 90), (50, 150, 40), c, d, 20))
        _stem(p, [(c, d), (c + 2, d - 9)], 4.0, (80, 150, 50))

    def flesh_details(self, p, face, right):
        bb = face.getbbox()
        cx, cy = (bb[0] + bb[2]) / 2 / p.ss, (bb[1] + bb[3]) / 2 / p.ss
        core = p.tube([(cx, cy - 20, 10), (cx, cy + 8, 8), (cx, cy + 26, 3)])
        p.fill(p.inter(p.blur(core, 3), face), (255, 230, 230), 0.9)


class Grapefruit(Fruit):
    """The time fruit: a pink grapefruit with a clock sticker."""

    def __init__(self):
        super().__init__(10, ((255, 214, 150), (255, 140, 96), (214, 70, 60)), (255, 96, 110), (255, 230, 200))

    def silhouette(self, p):
        return p.ellipse(self.cx - 4.8, self.cy, 57, 56)

    def skin_details(self, p, sil):
        _dots(p, p.grow(sil, -3), 160, 1.0, (220, 90, 60), 101, 0.5)
        x, y = self.cx + 16, self.cy - 16
        face = p.ellipse(x, y, 15, 15)
        p.fill(p.grow(face, 2), (60, 60, 90))
        p.fill(face, p.radial((255, 255, 255), (210, 225, 255), x - 4, y - 4, 18))
        hands = p.line([(x, y - 10), (x, y), (x + 7, y + 3)], 2.4)
        p.fill(hands, (40, 40, 70))
        p.fill(p.ellipse(x, y, 2.2), (230, 40, 40))

    def extras(self, p):
        _leaf(p, self.cx - 6, self.cy - 54, 22, 7, -150, (70, 170, 50))

    def flesh_details(self, p, face, right):
        bb = face.getbbox()
        cx, cy = (bb[0] + bb[2]) / 2 / p.ss, (bb[1] + bb[3]) / 2 / p.ss
        m = p.mask()
        for i in range(12):
            a = math.radians(30 * i + 15)
            p.line([(cx, cy), (cx + 70 * math.cos(a) * 0.6, cy + 70 * math.sin(a))], 2.0, mask=m)
        p.fill(p.inter(m, face), (255, 220, 210))


class Peach(Fruit):
    def __init__(self):
        super().__init__(11, ((255, 226, 160), (255, 160, 100), (220, 60, 70)), (255, 196, 80), (255, 170, 110),
                         margin=(4, 10, 4, 4))

    def silhouette(self, p):
        c, d = self.cx, self.cy + 4
        m = p.ellipse(c, d + 4, 45, 40)
        p.ellipse(c - 16, d - 14, 28, 28, mask=m)
        p.ellipse(c + 16, d - 14, 28, 28, mask=m)
        return p.smooth(m, 2)

    def light_pos(self, sil, p):
        return self.cx - 20, self.cy - 20, 80

    def skin_details(self, p, sil):
        p.fill(p.inter(p.blur(p.ellipse(self.cx + 18, self.cy + 10, 30, 34), 9), sil), (240, 70, 90), 0.6)
        cleft = p.line([(self.cx - 2, self.cy - 36), (self.cx - 8, self.cy - 10), (self.cx - 6, self.cy + 20)], 2.4)
        p.fill(p.inter(p.blur(cleft, 1.4), sil), (190, 60, 60), 0.6)

    def extras(self, p):
        _stem(p, [(self.cx - 1, self.cy - 34), (self.cx + 1, self.cy - 42)], 4.0)
        _leaf(p, self.cx + 1, self.cy - 40, 26, 8, -15, (90, 180, 50))

    def flesh_details(self, p, face, right):
        bb = face.getbbox()
        cx = (bb[0] + bb[2]) / 2 / p.ss
        stone = p.ellipse(cx + (3 if right else -3), self.cy + 6, 11, 16)
        p.fill(p.inter(p.blur(p.grow(stone, 6), 3), face), (240, 110, 70), 0.7)
        p.fill(p.inter(p.grow(stone, 1.2), face), (100, 40, 20))
        p.fill(p.inter(stone, face), p.radial((200, 100, 60), (140, 60, 30), cx, self.cy, 18))


class Watermelon(Fruit):
    def __init__(self):
        super().__init__(12, ((150, 230, 110), (40, 150, 50), (10, 80, 20)), (246, 56, 70), (230, 250, 200))

    def silhouette(self, p):
        return p.ellipse(self.cx, self.cy + 12, 58, 55)

    def skin_details(self, p, sil):
        m = p.mask()
        for k in range(-3, 4):
            pts = []
            for i in range(25):
                t = i / 24
                y = self.cy + 12 - 56 + 112 * t
                x = self.cx + k * 17 * math.sin(math.pi * (0.1 + 0.8 * t)) + 1.6 * math.sin(t * 14 + k)
                pts.append((x, y))
            p.line(pts, 6.0, mask=m)
        p.fill(p.inter(p.blur(m, 0.8), sil), (16, 84, 22), 0.8)

    def extras(self, p):
        _stem(p, [(self.cx, self.cy - 41), (self.cx + 3, self.cy - 48)], 4.0, (110, 140, 50))

    def flesh_details(self, p, face, right):
        bb = face.getbbox()
        cx, cy = (bb[0] + bb[2]) / 2 / p.ss, (bb[1] + bb[3]) / 2 / p.ss
        m = p.mask()
        rs = _rng(121 + right)
        for j in range(3):
            for i in range(5):
                a = math.radians(-70 + i * 35 + rs.rand() * 8)
                rr = 14 + j * 13
                p.ellipse(cx + rr * 0.6 * math.cos(a), cy + rr * math.sin(a), 2.2, 3.4, rot=30 * (i - 2), mask=m)
        p.fill(p.inter(m, p.grow(face, -3)), (40, 20, 20))


class SpecialBanana(Banana):
    SPINE = [(-74, -10, 10), (-60, 0, 25), (-32, 16, 29), (-4, 22, 31), (28, 20, 30), (52, 12, 27),
             (70, -2, 14), (76, -10, 6)]

    def __init__(self, mid, skin, flesh, rind, glow):
        super().__init__(mid, skin, flesh, rind, self.SPINE, outline=darken(skin[2], 0.5))
        self.glow = glow

    def body(self, p):
        m = self.silhouette(p)
        p.fill(p.blur(p.grow(m, 3), 3.5), self.glow, 0.55)
        return super().body(p)

    def skin_details(self, p, sil):
        super().skin_details(p, sil)
        c, d = self.cx, self.cy
        if self.mid == 13:
            for x, y, r in ((-30, 14, 8), (6, 20, 10), (40, 14, 7)):
                p.fill(p.inter(p.poly(star_pts(c + x, d + y, r, r * 0.42, 5)), sil), (255, 250, 200), 0.95)
        elif self.mid == 14:
            m = p.mask()
            for x, y, r in ((-32, 14, 9), (4, 20, 11), (38, 14, 8)):
                for k in range(3):
                    a = math.radians(60 * k)
                    p.line([(c + x - r * math.cos(a), d + y - r * math.sin(a)),
                            (c + x + r * math.cos(a), d + y + r * math.sin(a))], 2.0, mask=m)
            p.fill(p.inter(m, sil), (255, 255, 255), 0.95)
        else:
            p.text("x2", 26, c + 2, d + 18, fill=((255, 255, 255), (255, 230, 140)), outline=(110, 30, 140), stroke=3)


class Pitaya(Fruit):
    def __init__(self):
        super().__init__(16, ((255, 140, 200), (236, 40, 130), (150, 10, 80)), (226, 30, 110), (250, 120, 180),
                         margin=(8, 8, 8, 8))

    def silhouette(self, p):
        return p.ellipse(self.cx - 6, self.cy + 11, 48, 55, rot=-12)

    def skin_details(self, p, sil):
        rs = _rng(161)
        for i in range(11):
            a = math.radians(-100 + i * 33 + rs.rand() * 10)
            rr = 38 + rs.rand() * 8
            x = self.cx - 6 + rr * 0.82 * math.cos(a)
            y = self.cy + 11 + rr * math.sin(a)
            ang = math.degrees(a) + 40
            _scale_leaf(p, x, y, 24, 8, ang)

    def flesh_details(self, p, face, right):
        _dots(p, p.grow(face, -3), 70, 1.4, (20, 10, 20), 162 + right)


def _scale_leaf(p, x, y, length, width, angle):
    ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))
    pts = []
    for i in range(13):
        t = i / 12
        pts.append((t * length, -width * math.sin(math.pi * t) * (1 - 0.6 * t)))
    for i in range(12, -1, -1):
        t = i / 12
        pts.append((t * length, width * math.sin(math.pi * t) * (1 - 0.6 * t)))
    pts = [(x + u * ca - v * sa, y + u * sa + v * ca) for u, v in pts]
    m = p.poly(pts)
    p.fill(p.grow(m, 1.3), (120, 10, 70))
    p.fill(m, p.linear((250, 90, 170), (110, 210, 60), (x + length * 0.25 * ca, y + length * 0.25 * sa),
                       (x + length * ca, y + length * sa)))


FRUITS = {
    0: Pineapple, 1: Banana, 2: Orange, 3: Pear, 4: Mango, 5: Avocado, 6: Lemon, 7: Apple,
    8: Pomegranate, 9: Strawberry, 10: Grapefruit, 11: Peach, 12: Watermelon,
    13: lambda: SpecialBanana(13, ((255, 230, 120), (255, 110, 30), (200, 30, 10)), (255, 210, 150),
                              (255, 150, 60), (255, 90, 0)),
    14: lambda: SpecialBanana(14, ((235, 250, 255), (120, 200, 255), (40, 110, 200)), (220, 240, 255),
                              (170, 220, 255), (120, 220, 255)),
    15: lambda: SpecialBanana(15, ((250, 215, 255), (196, 110, 255), (110, 40, 180)), (240, 220, 255),
                              (210, 170, 255), (220, 120, 255)),
    16: Pitaya,
}


# --- pitaya pieces, bombs, bosses, juice ---------------------------------------------------------

def pitaya_piece(k):
    """One of the six chunks the pitaya bursts into."""
    rs = _rng(170 + k)
    w, h = 64, 56
    p = Pic(w, h, SS)
    cx, cy = w / 2, h / 2
    n = 5 + k % 3
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n + rs.rand() * 0.4
        r = 18 + rs.rand() * 9
        pts.append((cx + r * math.cos(a) * 1.1, cy + r * math.sin(a) * 0.9))
    m = p.smooth(p.poly(pts), 1.0)
    p.fill(p.grow(m, 2.0), (110, 10, 60))
    p.fill(m, p.radial((250, 120, 190), (220, 20, 110), cx - 5, cy - 5, 30))
    skin_side = p.inter(m, p.minus(m, p.ellipse(cx + 6, cy + 8, 22, 18)))
    p.fill(skin_side, (255, 70, 150))
    _dots(p, p.grow(m, -3), 16, 1.3, (25, 10, 25), 180 + k)
    p.gloss(m, 0.4)
    _scale_leaf(p, cx - 14, cy - 12, 14, 5, -130 + 40 * k)
    return p.final()


BOMB_TINT = {21: ((90, 170, 255), (20, 40, 80)), 22: ((255, 200, 40), (60, 40, 10)), 23: ((255, 50, 40), (70, 10, 10))}


def bomb_halo(mid):
    w, h = canvas_for(mid, (2, 2, 2, 2))
    p = Pic(w, h, SS)
    col = BOMB_TINT[mid][0]
    cx, cy = w / 2, h / 2
    rays = p.poly(star_pts(cx, cy, 29, 20, 12, -90))
    p.fill(p.blur(rays, 1.5), col, 0.55)
    p.fill(p.ellipse(cx, cy, 27), p.radial(lighten(col, 0.6) + (255,), col + (0,), cx, cy, 27))
    ring = p.minus(p.ellipse(cx, cy, 27), p.ellipse(cx, cy, 24))
    p.fill(ring, lighten(col, 0.3), 0.9)
    return p.final()


def bomb_body(mid):
    w, h = canvas_for(mid, (2, 2, 2, 2))
    p = Pic(w, h, SS)
    cx, cy = w / 2 - 1, h / 2 + 3
    col, dark = BOMB_TINT[mid]
    ball = p.ellipse(cx, cy, 22)
    p.fill(p.grow(ball, 1.8), (10, 10, 14))
    p.fill(ball, p.stops([(0, (120, 120, 140)), (0.35, mix(dark, (50, 50, 60), 0.5)), (1, (12, 12, 18))],
                         cx - 8, cy - 9, 30))
    cap = p.poly([(cx + 9, cy - 23), (cx + 19, cy - 15), (cx + 14, cy - 9), (cx + 4, cy - 17)])
    p.fill(p.grow(cap, 1.2), (10, 10, 14))
    p.fill(cap, p.linear((200, 200, 210), (90, 90, 100), (cx + 4, cy - 23), (cx + 19, cy - 9)))
    fuse = p.line([(cx + 15, cy - 18), (cx + 20, cy - 24), (cx + 24, cy - 25)], 2.4)
    p.fill(fuse, (190, 150, 90))
    sx, sy = cx + 25, cy - 26
    p.fill(p.blur(p.ellipse(sx, sy, 7), 2.0), (255, 170, 30), 0.9)
    p.fill(p.poly(star_pts(sx, sy, 7, 2.5, 6, -90)), (255, 250, 200))
    if mid == 21:
        face = p.ellipse(cx, cy + 2, 11)
        p.fill(p.grow(face, 1.5), (20, 50, 100))
        p.fill(face, p.radial((240, 250, 255), (120, 190, 255), cx - 3, cy - 2, 14))
        p.fill(p.line([(cx, cy - 6), (cx, cy + 2), (cx + 6, cy + 4)], 2.2), (20, 40, 90))
    elif mid == 22:
        p.text("-20", 15, cx, cy + 2, fill=((255, 250, 170), (255, 190, 30)), outline=(80, 40, 0), stroke=2.5,
               shadow=False)
    else:
        skull = p.ellipse(cx, cy, 10, 9)
        p.rrect(cx - 6, cy + 4, cx + 6, cy + 11, 2, mask=skull)
        holes = p.union(p.ellipse(cx - 4, cy, 3, 3.4), p.ellipse(cx + 4, cy, 3, 3.4))
        p.fill(p.grow(skull, 1.2), (60, 0, 0))
        p.fill(skull, (250, 240, 235))
        p.fill(holes, (200, 20, 20))
    p.gloss(ball, 0.5, 0.05, 0.35)
    return p.final()


def boss_picture(mid):
    """Still picture of a boss (its sprite in the fight is the armature; this one serves tips,
    sheets and anything that shows the boss without its animation)."""
    w, h = canvas_for(mid, (6, 40 if mid == 20 else 8, 6, 6))
    p = Pic(w, h, 2)
    circ = hit_circles_px(mid, w, h)
    if mid == 17:  # grape ogre: a bunch of grapes over both circles
        body = p.smooth(p.circles([(x, y, r * 0.96) for x, y, r in circ]), 8)
        p.fill(p.grow(body, 3), (50, 10, 60))
        p.fill(body, p.radial((170, 90, 220), (80, 20, 110), w * 0.4, h * 0.35, w * 0.6))
        rs = _rng(1717)
        arr = np.asarray(p.grow(body, -16))
        ys, xs = np.nonzero(arr > 128)
        for _ in range(60):
            i = rs.randint(len(xs))
            x, y = xs[i] / p.ss, ys[i] / p.ss
            g = p.ellipse(x, y, 20)
            p.fill(p.inter(p.grow(g, 1.5), body), (60, 15, 80))
            p.fill(p.inter(g, body), p.radial((210, 150, 250), (110, 40, 160), x - 6, y - 7, 24))
        _boss_face(p, circ[0][0] + 20, circ[0][1] - 10, 110, (120, 30, 40))
        _leaf(p, circ[0][0] + 20, circ[0][1] - circ[0][2] + 10, 70, 20, -60, (90, 180, 60))
    elif mid == 18:  # pear giant
        (x0, y0, r0), (x1, y1, r1) = circ
        body = p.smooth(p.tube([(x0, y0 + 10, r0 * 0.93), (x0, y0 - 40, r0 * 0.8), (x1, y1 + 10, r1 * 0.9),
                                (x1, y1, r1 * 0.9)]), 6)
        p.fill(p.grow(body, 3), (70, 80, 10))
        p.fill(body, p.radial((250, 250, 170), (160, 180, 30), x0 - 40, y1, r0 * 1.6))
        p.fill(p.inter(p.blur(p.ellipse(x0 + 50, y0 + 30, 50, 60), 18), body), (240, 140, 60), 0.5)
        _boss_face(p, x0, y0 - 30, 120, (130, 60, 20))
        _stem(p, [(x1, y1 - r1 * 0.85), (x1 + 8, y1 - r1 - 20)], 10)
        _leaf(p, x1 + 6, y1 - r1 - 10, 60, 18, -20, (80, 180, 50))
    elif mid == 19:  # durian: round and spiky
        x, y, r = circ[0]
        spikes = p.poly(star_pts(x, y, r * 1.0, r * 0.86, 26, -90))
        body = p.ellipse(x, y, r * 0.9)
        p.fill(p.grow(p.union(spikes, body), 3), (60, 70, 10))
        p.fill(spikes, (150, 160, 40))
        p.fill(body, p.radial((230, 230, 110), (120, 140, 20), x - 40, y - 50, r * 1.4))
        m = p.mask()
        rs = _rng(1919)
        for _ in range(70):
            a = rs.rand() * 2 * math.pi
            rr = math.sqrt(rs.rand()) * r * 0.8
            px, py = x + rr * math.cos(a), y + rr * math.sin(a)
            p.poly(star_pts(px, py, 8, 3, 3, rs.rand() * 120), mask=m)
        p.fill(p.inter(m, body), (110, 120, 20), 0.7)
        _boss_face(p, x, y + 5, 130, (120, 40, 10))
    else:  # twin cherries
        (x0, y0, r0), (x1, y1, r1) = circ
        top = (w * 0.5 - 10, 150)
        _stem(p, [(x0, y0 - r0 * 0.8), (x0 + 5, y0 - r0 - 30), top], 6, (110, 150, 50))
        _stem(p, [(x1, y1 - r1 * 0.8), (x1 - 5, y1 - r1 - 30), top], 6, (110, 150, 50))
        _leaf(p, top[0], top[1] + 4, 60, 16, 20, (80, 180, 50))
        for x, y, r in circ:
            c = p.smooth(p.union(p.ellipse(x - r * 0.2, y, r * 0.78, r * 0.9),
                                 p.ellipse(x + r * 0.2, y, r * 0.78, r * 0.9)), 4)
            p.fill(p.grow(c, 3), (90, 0, 10))
            p.fill(c, p.radial((255, 120, 120), (170, 0, 20), x - r * 0.35, y - r * 0.4, r * 1.3))
            p.gloss(c, 0.45)
            _boss_face(p, x, y + 5, r * 0.75, (90, 0, 10))
    return p.final()


def _boss_face(p, x, y, s, mouth):
    for side in (-1, 1):
        ex, ey = x + side * s * 0.42, y - s * 0.15
        eye = p.ellipse(ex, ey, s * 0.2, s * 0.24)
        p.fill(p.grow(eye, 2.5), (30, 10, 10))
        p.fill(eye, (255, 255, 255))
        p.fill(p.ellipse(ex + side * s * 0.04, ey + s * 0.05, s * 0.1), (30, 20, 20))
        p.fill(p.ellipse(ex + side * s * 0.02, ey, s * 0.035), (255, 255, 255))
        brow = p.line([(ex - side * s * 0.24, ey - s * 0.22), (ex + side * s * 0.24, ey - s * 0.42)], s * 0.09)
        p.fill(brow, (40, 15, 10))
    m = p.ellipse(x, y + s * 0.38, s * 0.34, s * 0.17)
    m = p.minus(m, p.ellipse(x, y + s * 0.26, s * 0.36, s * 0.12))
    p.fill(p.grow(m, 2), (30, 10, 10))
    p.fill(m, mouth)
    teeth = p.inter(m, p.half_plane_y(y + s * 0.42))
    p.fill(teeth, (255, 255, 240))


def juice_splash(color, variant, legacy=False):
    """variant 0: a round splat; 1: a streak along the cut (it is turned with the blade). The
    canvas leaves room round the longest spikes and drops, so no splash ends in a straight edge.
    legacy: the first, tighter drawing, which the main menu's "main/juice.png" keeps."""
    rs = _rng(300 + color * 2 + variant)
    col = JUICE[color]
    if variant == 0:
        w, h = (220, 220) if legacy else (290, 290)
    else:
        w, h = (300, 150) if legacy else (340, 170)
    p = Pic(w, h, 2)
    cx, cy = w / 2, h / 2
    m = p.mask()
    if variant == 0:
        p.ellipse(cx, cy, 52, 50, mask=m)
        for i in range(16):
            a = 2 * math.pi * i / 16 + rs.rand() * 0.3
            ln = 40 + rs.rand() * 50
            r = 8 + rs.rand() * 12
            p.line([(cx + 30 * math.cos(a), cy + 30 * math.sin(a)),
                    (cx + (30 + ln) * math.cos(a), cy + (30 + ln) * math.sin(a))], r * 0.9, mask=m)
            p.ellipse(cx + (36 + ln) * math.cos(a), cy + (36 + ln) * math.sin(a), r * 0.75, mask=m)
        for _ in range(18):
            a = rs.rand() * 2 * math.pi
            d = 70 + rs.rand() * 30
            p.ellipse(cx + d * math.cos(a), cy + d * math.sin(a), 2 + rs.rand() * 5, mask=m)
    else:
        p.ellipse(cx, cy, 120, 18, mask=m)
        for i in range(22):
            x = cx - 130 + i * 12 + rs.rand() * 6
            y = cy + (rs.rand() - 0.5) * 50
            p.line([(x - 14, cy), (x, y)], 5 + rs.rand() * 6, mask=m)
            p.ellipse(x, y, 3 + rs.rand() * 5, mask=m)
    m = p.smooth(m, 1.5)
    if legacy:
        paint = p.stops([(0, lighten(col, 0.35) + (240,)), (0.6, col + (230,)), (1, darken(col, 0.2) + (210,))],
                        cx, cy, max(w, h) / 2)
    else:
        # The fruit's own juice colour, deepening towards the rim.
        paint = p.stops([(0, lighten(col, 0.2) + (245,)), (0.35, col + (240,)), (0.7, darken(col, 0.15) + (230,))],
                        cx, cy, 150)
    p.fill(m, paint)
    p.fill(p.blur(p.inter(p.grow(m, -5), p.ellipse(cx - 10, cy - 10, w * 0.3, h * 0.25)), 4), (255, 255, 255), 0.3)
    return p.final()


def bead(color):
    col = JUICE[color]
    p = Pic(40, 40, 4)
    m = p.tube([(20, 6, 2), (20, 18, 9), (20, 25, 13)])
    m = p.smooth(m, 0.8)
    p.fill(m, p.radial(lighten(col, 0.55), darken(col, 0.1), 16, 20, 18))
    p.fill(p.ellipse(15, 21, 3.5, 5, rot=20), (255, 255, 255), 0.85)
    return p.final()


def bomb_weapon_blast():
    """monsters/fruit9_9.png: the burst of the strawberry detonation, also the guide's pulse."""
    w = h = 420
    p = Pic(w, h, 2)
    c = w / 2
    p.fill(p.ellipse(c, c, 205), p.stops([(0, (255, 255, 230, 255)), (0.35, (255, 220, 90, 230)),
                                           (0.7, (255, 90, 40, 140)), (1, (230, 30, 60, 0))], c, c, 205))
    rays = p.poly(star_pts(c, c, 200, 70, 14, -90))
    p.fill(p.blur(rays, 4), (255, 240, 170), 0.55)
    ring = p.minus(p.ellipse(c, c, 190), p.ellipse(c, c, 176))
    p.fill(p.blur(ring, 2), (255, 250, 220), 0.8)
    return p.final()


def strawberry_halo():
    w, h = canvas_for(9, (2, 2, 2, 2))
    p = Pic(w, h, SS)
    cx, cy = w / 2 - 3.6, h / 2
    rays = p.poly(star_pts(cx, cy, 50, 36, 16, -90))
    p.fill(p.blur(rays, 1.5), (255, 80, 110), 0.6)
    p.fill(p.ellipse(cx, cy, 48), p.stops([(0, (255, 240, 200, 255)), (0.55, (255, 120, 140, 240)),
                                           (1, (255, 40, 80, 60))], cx, cy, 48))
    ring = p.minus(p.ellipse(cx, cy, 46), p.ellipse(cx, cy, 42))
    p.fill(ring, (255, 250, 230), 0.9)
    return p.final()


# --- fit check and output -------------------------------------------------------------------

def fit(mid, im):
    """(inside share, fill ratio) of a monster picture against its hit circles."""
    a = np.asarray(im.getchannel("A")) >= OPAQUE_ALPHA
    w, h = im.size
    circ = hit_circles_px(mid, w, h)
    pad = int(max(r for _, _, r in circ)) + 2
    ys, xs = np.mgrid[-pad:h + pad, -pad:w + pad].astype(np.float32) + 0.5
    inside = np.zeros(xs.shape, bool)
    for x, y, r in circ:
        inside |= (xs - x) ** 2 + (ys - y) ** 2 <= r * r
    pic_inside = inside[pad:pad + h, pad:pad + w]
    n = a.sum()
    return (a & pic_inside).sum() / max(1, n), n / max(1, inside.sum())


def check_fit(mid, im, path):
    inside, fill = fit(mid, im)
    assert inside >= MIN_INSIDE and fill >= MIN_FILL, f"{path}: inside {inside:.3f}, fill {fill:.3f}"
    return inside, fill


def generate(res):
    out = res / "monsters"
    report = []
    for mid in sorted(FRUITS):
        f = FRUITS[mid]()
        whole = f.whole()
        if mid == 9:
            save_png(strawberry_halo(), out / "fruit9_0.png")
            save_png(whole, out / "fruit9_10.png")
            report.append((9, check_fit(9, whole, "fruit9_10")))
            report.append((9, check_fit(9, strawberry_halo(), "fruit9_0")))
        else:
            save_png(whole, out / f"fruit{mid}_0.png")
            save_png(whole, out / f"fruit{mid}_10.png")
            report.append((mid, check_fit(mid, whole, f"fruit{mid}_0")))
        if mid < 16:
            save_png(f.half(True), out / f"fruit{mid}_1.png")
            save_png(f.half(False), out / f"fruit{mid}_2.png")
    for k in range(1, 7):
        save_png(pitaya_piece(k), out / f"fruit16_{k}.png")
    save_png(bomb_weapon_blast(), out / "fruit9_9.png")
    for mid in (17, 18, 19, 20):
        im = boss_picture(mid)
        save_png(im, out / f"fruit{mid}_0.png")
        save_png(im, out / f"fruit{mid}_10.png")
        report.append((mid, check_fit(mid, im, f"fruit{mid}_0")))
    for mid in (21, 22, 23):
        halo, body = bomb_halo(mid), bomb_body(mid)
        save_png(halo, out / f"fruit{mid}_0.png")
        save_png(body, out / f"fruit{mid}_10.png")
        report.append((mid, check_fit(mid, halo, f"fruit{mid}_0")))
        report.append((mid, check_fit(mid, body, f"fruit{mid}_10")))
    for c in range(6):
        save_png(bead(c), out / f"bead{c}.png")
        for v in range(2):
            save_png(juice_splash(c, v), out / f"juice{c}_{v}.png")
    for mid, (inside, fill) in report:
        print(f"  monster {mid:2d}: {inside * 100:5.1f} % inside, fill {fill * 100:5.1f} %")
