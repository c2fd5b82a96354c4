"""Pictures of the menus, dialogs, results, tips and loading screens (main/, levelSelect/, hero/,
weapon/, item/, up/, lucky/, daily/, public/, purchase/, startLoading/, end/, tip/, levelData/)."""
import math

import numpy as np

from PIL import Image

from art_common import Pic, darken, fit_size, lighten, save_jpg, save_png, star_pts, text_width
from art_widgets import (BLUE, GOLD, GREEN, ORANGE, PURPLE, RED, banner, board, button, coins, diamonds,
                         draw_coin, draw_sword, gift_box, item_icon, label, round_button, scenery, star)

HEROES = [
    dict(name="Mia", hair=(250, 110, 160), color=(255, 150, 190), text="Score +2 %\nper level"),
    dict(name="Kai", hair=(60, 90, 200), color=(110, 170, 255), text="+5 s in\nevery level"),
    dict(name="Luna", hair=(150, 70, 210), color=(200, 140, 255), text="Starts every\nlevel crazy"),
]
WEAPONS = [
    dict(name="Wind Blade", blade=(210, 255, 230), glow=(40, 255, 130), text="A light, swift\nblade"),
    dict(name="Leaf Blade", blade=(190, 200, 255), glow=(90, 90, 255), text="Bats the first\nbomb away"),
    dict(name="Frost Blade", blade=(255, 200, 170), glow=(230, 110, 50), text="Time fruit\ngives +2 s"),
    dict(name="Meteor Blade", blade=(170, 220, 255), glow=(60, 160, 255), text="Strawberry\nblasts all"),
    dict(name="Sun Blade", blade=(230, 180, 255), glow=(180, 40, 250), text="Bats every bomb,\n+2 s and blasts"),
]
CHAPTER_NAMES = ["Orchard", "Beach", "Jungle", "Volcano"]
CHAPTER_COLORS = [(90, 190, 50), (40, 150, 230), (40, 150, 90), (220, 70, 30)]


def hero_portrait(hero, w=180, h=240, whole=False):
    """A cheerful chibi hero holding a blade. whole: the figure ends inside the picture, rounded
    (for the loading screen, where it stands in the open); otherwise the body fades out towards
    the picture's bottom edge instead of being cut flat there (the survival tip shows it whole)."""
    d = HEROES[hero]
    p = Pic(w, h, 2)
    cx = w / 2
    bottom = h - w * 0.3 - 14 if whole else h * 0.9
    body = p.tube([(cx, h * 0.62, w * 0.2), (cx, bottom, w * 0.3)])
    p.outlined(body, p.vgrad(lighten(d["color"], 0.2), darken(d["color"], 0.25), h * 0.55, h), (60, 30, 40), 2.5)
    draw_sword(p, cx + w * 0.3, h * 0.62, w * 0.6, -60, WEAPONS[hero]["blade"])
    headm = p.ellipse(cx, h * 0.36, w * 0.3, h * 0.24)
    hair_back = p.ellipse(cx, h * 0.34, w * 0.36, h * 0.27)
    p.outlined(hair_back, p.vgrad(lighten(d["hair"], 0.25), darken(d["hair"], 0.2), h * 0.1, h * 0.6), (50, 20, 40), 2.5)
    p.outlined(headm, p.radial((255, 236, 220), (250, 200, 170), cx - w * 0.08, h * 0.3, w * 0.4), (120, 70, 50), 2)
    fringe = p.inter(p.ellipse(cx, h * 0.2, w * 0.34, h * 0.14), hair_back)
    p.fill(fringe, p.vgrad(lighten(d["hair"], 0.3), d["hair"], h * 0.08, h * 0.3))
    for s in (-1, 1):
        ex, ey = cx + s * w * 0.12, h * 0.38
        p.fill(p.ellipse(ex, ey, w * 0.05, h * 0.055), (40, 30, 60))
        p.fill(p.ellipse(ex - w * 0.015, ey - h * 0.02, w * 0.018), (255, 255, 255))
        p.fill(p.ellipse(cx + s * w * 0.2, h * 0.45, w * 0.05, h * 0.025), (255, 140, 150), 0.6)
    smile = p.minus(p.ellipse(cx, h * 0.46, w * 0.07, h * 0.04), p.ellipse(cx, h * 0.44, w * 0.08, h * 0.035))
    p.fill(smile, (160, 50, 60))
    p.gloss(hair_back, 0.35, 0.02, 0.3)
    im = p.final()
    if not whole:
        alpha = np.asarray(im.getchannel("A"), dtype=np.float32)
        ramp = np.clip((h - np.arange(h, dtype=np.float32)) / (h * 0.2), 0, 1)[:, None]
        # The body's drop shadow, cut off at the bottom, comes round at the top edge as a grey
        # line (the shadow's shift wraps): nothing of the figure lies above its hair.
        ramp[: int(h * 0.055)] = 0
        im.putalpha(Image.fromarray((alpha * ramp).astype(np.uint8), "L"))
    return im


def weapon_picture(k, w=170, h=170):
    d = WEAPONS[k]
    p = Pic(w, h, 2)
    p.fill(p.ellipse(w / 2, h / 2, w * 0.45), p.radial(d["glow"] + (150,), d["glow"] + (0,), w / 2, h / 2, w * 0.45))
    draw_sword(p, w / 2, h / 2, w * 0.95, -45, d["blade"])
    return p.final()


def card_board(w=190, h=380, color=(120, 70, 40)):
    return board(w, h, color, radius=22, inner=(255, 240, 210))


def highlight_board(w=190, h=380, color=(255, 220, 40)):
    p = Pic(w, h, 2)
    m = p.minus(p.rrect(2, 2, w - 2, h - 2, 24), p.rrect(10, 10, w - 10, h - 10, 18))
    p.fill(p.blur(m, 3), color, 0.8)
    p.fill(m, color, 0.9)
    return p.final()


def tick(size=56):
    p = Pic(size, size, 3)
    c = size / 2
    m = p.ellipse(c, c, c - 2)
    p.outlined(m, p.vgrad((140, 240, 100), (40, 160, 40), 0, size), (20, 80, 20), 2)
    p.fill(p.line([(c - c * 0.45, c), (c - c * 0.1, c + c * 0.35), (c + c * 0.5, c - c * 0.35)], c * 0.22),
           (255, 255, 255))
    return p.final()


def arrow(w=70, h=90):
    p = Pic(w, h, 3)
    m = p.smooth(p.poly([(8, 8), (w - 8, h / 2), (8, h - 8), (22, h / 2)]), 2)
    p.outlined(m, p.vgrad((255, 240, 140), (255, 150, 20), 0, h), (120, 50, 0), 3)
    p.gloss(m, 0.4)
    return p.final()


def close_button(d=76, color=RED):
    def sym(p, cx, cy, r):
        for a in (45, -45):
            ca, sa = math.cos(math.radians(a)), math.sin(math.radians(a))
            p.fill(p.line([(cx - r * 0.45 * ca, cy - r * 0.45 * sa), (cx + r * 0.45 * ca, cy + r * 0.45 * sa)],
                          r * 0.25), (255, 255, 255))
    return round_button(d, color, sym)


def exit_button():
    def sym(p, cx, cy, r):
        p.fill(p.line([(cx + r * 0.4, cy - r * 0.05), (cx - r * 0.35, cy - r * 0.05)], r * 0.22), (255, 255, 255))
        p.fill(p.poly([(cx - r * 0.6, cy - r * 0.05), (cx - r * 0.15, cy - r * 0.45), (cx - r * 0.15, cy + r * 0.35)]),
               (255, 255, 255))
    return round_button(84, (240, 120, 40), sym)


def switch_button(kind, on):
    color = GREEN if on else (150, 150, 160)

    def sym(p, cx, cy, r):
        white = (255, 255, 255)
        if kind == "music":
            p.fill(p.ellipse(cx - r * 0.22, cy + r * 0.3, r * 0.2, r * 0.16, rot=-20), white)
            p.fill(p.ellipse(cx + r * 0.3, cy + r * 0.2, r * 0.2, r * 0.16, rot=-20), white)
            p.fill(p.line([(cx - r * 0.06, cy + r * 0.28), (cx - r * 0.06, cy - r * 0.4), (cx + r * 0.46, cy - r * 0.5),
                           (cx + r * 0.46, cy + r * 0.18)], r * 0.1), white)
        else:
            p.fill(p.poly([(cx - r * 0.5, cy - r * 0.18), (cx - r * 0.2, cy - r * 0.18), (cx + r * 0.1, cy - r * 0.45),
                           (cx + r * 0.1, cy + r * 0.45), (cx - r * 0.2, cy + r * 0.18), (cx - r * 0.5, cy + r * 0.18)]),
                   white)
            for k in (1, 2):
                arc = p.minus(p.ellipse(cx + r * 0.05, cy, r * (0.25 + 0.18 * k)), p.ellipse(cx + r * 0.05, cy, r * (0.17 + 0.18 * k)))
                arc = p.inter(arc, p.poly([(cx + r * 0.1, cy), (cx + r, cy - r), (cx + r, cy + r)]))
                p.fill(arc, white)
        if not on:
            p.fill(p.line([(cx - r * 0.6, cy - r * 0.6), (cx + r * 0.6, cy + r * 0.6)], r * 0.14), (230, 40, 40))
    return round_button(72, color, sym)


def main_button(text, color, w=240, h=96):
    return button(w, h, text, color)


def luck_button(frame):
    p = Pic(120, 120, 3)
    p.paste(round_button(110, (250, 80, 140) if frame == 0 else (255, 170, 40), lambda q, cx, cy, r: None), 60, 60)
    for i in range(8):
        a = math.radians(45 * i + 22.5 * frame)
        p.fill(p.line([(60, 58), (60 + 44 * math.cos(a), 58 + 44 * math.sin(a))], 3), (255, 255, 255), 0.8)
    p.fill(p.ellipse(60, 58, 14), (255, 240, 150))
    p.text("LUCK", 22, 60, 96, outline=(120, 20, 60), stroke=3)
    return p.final()


def title_logo(text, size, colors, lift=0):
    """lift: the letters stand that many pixels above the picture's centre (the main menu's girl
    stands under the first title)."""
    im = label(text, size, fill=colors, outline=(90, 30, 0), glow=(255, 255, 200))
    if not lift:
        return im
    out = Image.new("RGBA", (im.width, im.height + 2 * lift), (0, 0, 0, 0))
    out.paste(im, (0, 0))
    return out


def cut_scene_girl():
    p = Pic(300, 340, 2)
    p.paste(hero_portrait(0, 260, 340), 150, 170)
    return p.final()


def watermelon_big(d=150):
    import art_fruits
    f = art_fruits.Watermelon()
    return f.whole().resize((d, int(d * f.h / f.w)), Image.LANCZOS)


def melon_piece(k):
    rs = [(70, 50, -20), (60, 60, 30), (50, 44, 80), (64, 48, 150), (46, 40, 220)][k]
    w, h, rot = rs
    p = Pic(w + 20, h + 20, 3)
    cx, cy = (w + 20) / 2, (h + 20) / 2
    m = p.poly([(cx - w / 2, cy + h / 2), (cx + w / 2, cy + h / 2), (cx, cy - h / 2)])
    m = p.smooth(m, 1.5)
    p.fill(p.grow(m, 2), (20, 80, 20))
    p.fill(m, p.vgrad((255, 90, 100), (220, 30, 50), cy - h / 2, cy + h / 2))
    p.fill(p.inter(m, p.half_plane_y(cy + h / 2 - 8, keep_top=False)), (40, 150, 50))
    p.fill(p.inter(m, p.rrect(0, cy + h / 2 - 11, w + 20, cy + h / 2 - 8, 0)), (230, 250, 200))
    for i in range(3):
        p.fill(p.ellipse(cx - 10 + i * 10, cy + 2 - (i % 2) * 8, 2, 3), (30, 20, 20))
    return p.final().rotate(rot, resample=Image.BICUBIC, expand=True)


def juice_burst(d=200, color=(255, 70, 90)):
    import art_fruits
    return art_fruits.juice_splash(4, 0, legacy=True).resize((d, d), Image.LANCZOS)


def level_button(page):
    col = CHAPTER_COLORS[page]
    p = Pic(130, 130, 3)
    m = p.rrect(6, 6, 124, 124, 30)
    p.outlined(m, p.radial(lighten(col, 0.55), darken(col, 0.15), 50, 40, 100), darken(col, 0.6), 3)
    inner = p.rrect(14, 14, 116, 116, 24)
    p.fill(p.minus(inner, p.grow(inner, -3)), (255, 255, 255), 0.35)
    p.gloss(m, 0.45, 0.02, 0.4)
    return p.final()


def tip_show(page):
    w, h = 960, 150
    p = Pic(w, h, 1)
    col = CHAPTER_COLORS[page]
    pts = [(0, h)] + [(x, 50 + 20 * math.sin(x / 70 + page)) for x in range(0, w + 1, 20)] + [(w, h)]
    m = p.poly(pts)
    p.fill(m, p.vgrad(lighten(col, 0.2), darken(col, 0.4), 30, h))
    for i in range(12):
        x = 40 + i * 80
        p.fill(p.ellipse(x, 70 + 10 * math.sin(i), 16, 12), lighten(col, 0.5), 0.6)
    return p.final()


def page_point(bright):
    p = Pic(30, 30, 3)
    m = p.ellipse(15, 15, 11)
    p.outlined(m, (255, 220, 60) if bright else (255, 255, 255), (90, 60, 30), 2)
    return p.final()


def select_dot():
    p = Pic(18, 18, 3)
    p.fill(p.ellipse(9, 9, 8.5), p.radial((255, 255, 255, 255), (255, 220, 60, 0), 9, 9, 8.5))
    return p.final()


def level_marker():
    """The selected level: a bright gold frame round its button (130 px) with a soft halo, plain
    on every chapter's backdrop (a glow alone faded into the beach's sun)."""
    p = Pic(170, 170, 3)
    outer, inner = p.rrect(5, 5, 165, 165, 44), p.rrect(17, 17, 153, 153, 34)
    p.fill(p.blur(p.grow(outer, 2), 4), (255, 255, 255), 0.7)
    ring = p.minus(outer, inner)
    p.fill(p.grow(ring, 2.5), (110, 50, 0))
    p.fill(ring, p.vgrad((255, 255, 235), (255, 190, 30), 5, 165))
    p.fill(p.minus(p.rrect(8, 8, 162, 162, 41), p.rrect(11, 11, 159, 159, 38)), (255, 255, 255), 0.7)
    return p.final()


def goal_icon():
    p = Pic(44, 44, 3)
    for r, c in ((20, (230, 40, 40)), (14, (255, 255, 255)), (8, (230, 40, 40))):
        m = p.ellipse(22, 22, r)
        p.fill(p.grow(m, 1.2) if r == 20 else m, (100, 0, 0) if r == 20 else c)
        if r == 20:
            p.fill(m, c)
    return p.final()


def guide_glow():
    p = Pic(256, 160, 1)
    p.fill(p.rrect(0, 0, 256, 160, 0), p.radial((255, 255, 255, 255), (255, 255, 255, 120), 128, 80, 150, 95))
    return p.final()


def reel(w=120, h=430):
    p = Pic(w, h, 2)
    paper = p.rrect(14, 30, w - 14, h - 30, 6)
    p.outlined(paper, p.linear((250, 230, 180), (220, 180, 120), (14, 0), (w - 14, 0)), (110, 70, 30), 2.5)
    for y in (18, h - 18):
        rod = p.rrect(4, y - 14, w - 4, y + 14, 12)
        p.outlined(rod, p.vgrad((200, 120, 60), (120, 60, 20), y - 14, y + 14), (60, 30, 10), 2)
    for i in range(6):
        p.fill(p.ellipse(w / 2, 80 + i * 55, 8), (200, 150, 90), 0.6)
    return p.final()


def bkg_point():
    p = Pic(256, 160, 1)
    m = p.rrect(0, 0, 256, 160, 0)
    p.fill(m, (60, 30, 90, 150))
    dots = p.mask()
    for y in range(8, 160, 16):
        for x in range(8 + (y // 16 % 2) * 8, 256, 16):
            p.ellipse(x, y, 2.2, mask=dots)
    p.fill(dots, (255, 255, 255), 0.18)
    return p.final()


def plate(w, h, color=(80, 40, 20), alpha=0.75):
    p = Pic(w, h, 3)
    m = p.rrect(2, 2, w - 2, h - 2, h / 2)
    p.fill(m, color, alpha)
    p.fill(p.minus(m, p.grow(m, -2)), (255, 255, 255), 0.35)
    return p.final()


def shop_shadow(w, h):
    """The item shop's shade, the size of the screen: clear over the list's entries and the
    panel, a soft dark fade just inside the list window's top and bottom edges (where the
    entries slide in and out) and its right edge. The list window is the shop's clip rectangle,
    370 x 396 of the 800 x 480 frame from the bottom-left corner."""
    p = Pic(w, h, 2)
    right, top = 370 * w / 800, h - 396 * h / 480
    window = p.rrect(0, top, right, h, 0)
    clear = p.rrect(-40, top + 90, right - 14, h - 22, 14)
    p.fill(p.inter(window, p.blur(p.minus(window, clear), 10)), (20, 10, 40), 0.5)
    return p.final()


def text_pic(text, size=26, w=None, color=((255, 255, 255), (255, 236, 170)), outline=(80, 40, 20)):
    return label(text, size, fill=color, outline=outline, w=w)


def card(front, w=86, h=170):
    p = Pic(w, h, 3)
    m = p.rrect(2, 2, w - 2, h - 3, 12)
    if front:
        p.outlined(m, p.vgrad((255, 252, 230), (255, 222, 150), 0, h), (140, 80, 20), 2.5)
        p.fill(p.minus(p.rrect(7, 7, w - 7, h - 8, 9), p.rrect(9, 9, w - 9, h - 10, 8)), (230, 170, 60))
    else:
        p.outlined(m, p.vgrad((120, 90, 230), (60, 40, 160), 0, h), (30, 20, 80), 2.5)
        pat = p.mask()
        for k in range(-12, 20):
            p.line([(k * 10, 0), (k * 10 + h, h)], 1.5, mask=pat)
        p.fill(p.inter(pat, p.grow(m, -6)), (255, 255, 255), 0.15)
    p.gloss(m, 0.3, 0.0, 0.3)
    return p.final()


def card_shadow(i):
    cols = [(255, 110, 110), (255, 190, 60), (110, 220, 110), (90, 190, 255), (200, 130, 255), (255, 130, 200)]
    p = Pic(66, 120, 3)
    m = p.rrect(3, 3, 63, 117, 10)
    p.fill(m, p.radial(lighten(cols[i], 0.4), darken(cols[i], 0.2), 33, 40, 80), 0.9)
    return p.final()


def lamp(on):
    p = Pic(30, 30, 3)
    if on:
        p.fill(p.ellipse(15, 15, 14.5), p.radial((255, 255, 200, 255), (255, 200, 40, 0), 15, 15, 14.5))
    m = p.ellipse(15, 15, 8)
    p.outlined(m, (255, 240, 150) if on else (170, 120, 90), (90, 50, 20), 1.5)
    return p.final()


def cell(style):
    col = (255, 200, 60) if style else (120, 190, 255)
    p = Pic(84, 84, 3)
    m = p.rrect(3, 3, 81, 81, 14)
    p.outlined(m, p.radial(lighten(col, 0.6), darken(col, 0.05), 34, 30, 70), darken(col, 0.55), 2.5)
    return p.final()


def gift_sign():
    """The last step's sign: a gold board in the cells' style that reads "Day 8 / Big gift" and
    points at the gift beside it."""
    col = (255, 200, 60)
    p = Pic(176, 84, 3)
    m = p.poly([(16, 3), (144, 3), (173, 42), (144, 81), (16, 81), (3, 68), (3, 16)])
    m = p.smooth(m, 2)
    p.outlined(m, p.radial(lighten(col, 0.6), darken(col, 0.05), 74, 30, 110), darken(col, 0.55), 2.5)
    p.gloss(m, 0.3, 0.0, 0.4)
    p.text("Day 8", 24, 76, 28, fill=((255, 255, 255), (255, 230, 150)), outline=(110, 50, 0))
    p.text("Big gift", 20, 76, 58, fill=((255, 255, 255), (255, 200, 210)), outline=(150, 20, 50))
    return p.final()


def selector():
    p = Pic(96, 96, 3)
    m = p.minus(p.rrect(2, 2, 94, 94, 16), p.rrect(10, 10, 86, 86, 10))
    p.fill(p.blur(m, 2.5), (255, 255, 120), 0.9)
    p.fill(m, p.vgrad((255, 255, 200), (255, 170, 20), 0, 96))
    return p.final()


def check_mark():
    p = Pic(60, 60, 3)
    p.fill(p.grow(p.line([(10, 32), (25, 47), (52, 14)], 9), 2.5), (30, 80, 20))
    p.fill(p.line([(10, 32), (25, 47), (52, 14)], 9), (120, 230, 70))
    return p.final()


def spin_flash(k):
    """Frames upgrade_0..5 of the lucky wheel's reward flash."""
    s = 220
    p = Pic(s, s, 2)
    t = (k + 1) / 6
    c = s / 2
    rays = p.poly(star_pts(c, c, 40 + 70 * t, 14 + 20 * t, 10, k * 9))
    p.fill(p.blur(rays, 3), (255, 240, 150), 1 - 0.6 * t)
    ring = p.minus(p.ellipse(c, c, 20 + 85 * t), p.ellipse(c, c, 12 + 80 * t))
    p.fill(ring, (255, 255, 255), 1 - 0.8 * t)
    p.fill(p.ellipse(c, c, 40 * (1 - t) + 6), (255, 255, 230), 1 - t * 0.7)
    return p.final()


def sheet(frames, path_png, path_plist, prefix):
    """A sprite sheet (PNG + XML property list with frame rectangles) of equally sized frames."""
    fw, fh = frames[0].size
    cols = 3
    rows = (len(frames) + cols - 1) // cols
    im = Image.new("RGBA", (cols * (fw + 2), rows * (fh + 2)), (0, 0, 0, 0))
    entries = []
    for i, f in enumerate(frames):
        x, y = (i % cols) * (fw + 2) + 1, (i // cols) * (fh + 2) + 1
        im.paste(f, (x, y))
        entries.append((f"{prefix}{i}.png", x, y))
    save_png(im, path_png)
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', '<dict>', '    <key>frames</key>', '    <dict>']
    for name, x, y in entries:
        lines += [f'        <key>{name}</key>', '        <dict>',
                  f'            <key>frame</key><string>{{{{{x},{y}}},{{{fw},{fh}}}}}</string>',
                  '            <key>offset</key><string>{0,0}</string>',
                  '            <key>rotated</key><false/>',
                  f'            <key>sourceColorRect</key><string>{{{{0,0}},{{{fw},{fh}}}}}</string>',
                  f'            <key>sourceSize</key><string>{{{fw},{fh}}}</string>', '        </dict>']
    lines += ['    </dict>', '    <key>metadata</key>', '    <dict>', '        <key>format</key><integer>2</integer>',
              f'        <key>realTextureFileName</key><string>{path_png.name}</string>',
              f'        <key>size</key><string>{{{im.width},{im.height}}}</string>',
              f'        <key>textureFileName</key><string>{path_png.name}</string>', '    </dict>', '</dict>',
              '</plist>', '']
    path_plist.write_text("\n".join(lines), encoding="utf-8")


# Tip texts: dark brown with a light rim on the boards' cream field (a dark rim clogged the letters).
TIP_TEXT = ((120, 60, 20), (90, 40, 10))
TIP_TEXT_OUTLINE = (255, 250, 235)


def shortage_message(text, icon):
    """A short message over a screen: white text on a dark pill, with the currency's icon."""
    w, h = 440, 84
    p = Pic(w, h, 3)
    m = p.rrect(3, 3, w - 3, h - 3, h / 2 - 3)
    p.shadow(m, 0, 3, 4, 0.4)
    p.fill(m, (40, 20, 50), 0.88)
    p.fill(p.minus(m, p.grow(m, -2.5)), (255, 255, 255), 0.45)
    p.paste(icon, 52, h / 2, 0.8)
    p.text(text, fit_size(text, 30, w - 120), (96 + w - 24) / 2, h / 2, fill=((255, 255, 255), (255, 240, 200)),
           outline=(40, 20, 50))
    return p.final()


def fight_tip(text, icon, w=560, h=300, color=(120, 70, 200), room=0):
    """A tip board of the fight: the icon on the left, the text fitted beside it with a margin
    inside the board's field. room: height kept free at the bottom for the button that the
    screen puts there, so that the board also covers what lies under that button."""
    margin = 30
    p = Pic(w, h, 2)
    p.paste(board(w, h, color, radius=36), w / 2, h / 2)
    top_h = h - room
    p.paste(icon, w * 0.2, top_h * 0.5)
    lines = text.split("\n")
    x0, x1 = w * 0.2 + icon.width / 2 + 10, w - margin - 14
    size = min(fit_size(ln, 30, x1 - x0) for ln in lines)
    size = min(size, int((top_h - 2 * margin - 20) / (1.18 * len(lines))))
    p.text(text, size, (x0 + x1) / 2, top_h * 0.5, outline=TIP_TEXT_OUTLINE, fill=TIP_TEXT)
    return p.final()


def tip_content(text, icon, w, h):
    """What a tip says without a board of its own, for a screen that puts it on its own boards:
    the icon on the left, the text beside it."""
    margin = 20
    p = Pic(w, h, 2)
    p.paste(icon, w * 0.2, h * 0.5)
    lines = text.split("\n")
    x0, x1 = w * 0.2 + icon.width / 2 + 10, w - margin
    size = min(fit_size(ln, 30, x1 - x0) for ln in lines)
    size = min(size, int((h - 2 * margin) / (1.18 * len(lines))))
    p.text(text, size, (x0 + x1) / 2, h * 0.5, outline=TIP_TEXT_OUTLINE, fill=TIP_TEXT)
    return p.final()


def play_button(w=150, h=74, color=GREEN):
    """A button with a play mark: go on (resume a paused fight, or on to the next level)."""
    p = Pic(w, h, 3)
    p.paste(button(w, h, "", color), w / 2, h / 2)
    cx, cy, s = w / 2 + 3, h / 2 - 1.5, h * 0.26
    mark = p.smooth(p.poly([(cx - s * 0.8, cy - s), (cx + s, cy), (cx - s * 0.8, cy + s)]), 1.5)
    p.fill(p.grow(mark, 2.5), darken(color, 0.6))
    p.fill(mark, p.vgrad((255, 255, 255), (255, 250, 200), cy - s, cy + s))
    return p.final()


def result_board():
    """The result panel: the counters' words sit beside the places where the result screen puts
    the coin counter (400 + 30, 275 of the 800 x 480 frame) and the score (400, 180)."""
    w, h = 620, 470
    p = Pic(w, h, 2)
    p.paste(board(w, h, (60, 120, 210), radius=44), w / 2, h / 2)
    ink = ((110, 70, 30), (80, 45, 15))
    coin_y, score_y = 189, 315
    draw_coin(p, 262, coin_y, 17)
    p.text("COINS", 28, 190, coin_y, fill=ink, outline=(255, 250, 235), stroke=3)
    p.text("SCORE", 34, 162, score_y, fill=ink, outline=(255, 250, 235), stroke=3)
    return p.final()


def card_won(w=86, h=170):
    """The glow behind the won card of the card flip (as large as a card, plus its halo)."""
    p = Pic(w + 40, h + 40, 2)
    m = p.rrect(20, 20, w + 20, h + 20, 14)
    p.fill(p.blur(p.grow(m, 10), 8), (255, 230, 80), 0.95)
    p.fill(p.grow(m, 4), (255, 245, 170))
    return p.final()


def tip_board_pic(text, icon=None, w=560, h=300, color=(120, 70, 200)):
    p = Pic(w, h, 2)
    p.paste(board(w, h, color, radius=36), w / 2, h / 2)
    if icon is not None:
        p.paste(icon, w * 0.2, h * 0.5)
        p.text(text, 30, w * 0.6, h * 0.5, outline=TIP_TEXT_OUTLINE, fill=TIP_TEXT)
    else:
        p.text(text, 30, w / 2, h * 0.5, outline=TIP_TEXT_OUTLINE, fill=TIP_TEXT)
    return p.final()


TIPS = {
    3: "Swipe across the fruit\nto slice it!",
    4: "Pitaya! Slice it again and again\nwhile time slows down",
    5: "Time fruit: +2 s with the\nFrost and Sun blades",
    6: "Peach: worth 5 points",
    7: "Watermelon: worth 10 points",
    8: "Fire banana: crazy mode,\nfruit rains for 5 s",
    9: "Ice banana: freezes\nthe clock for 5 s",
    10: "Magic banana: double\nscore for 8 s",
    11: "Time bomb: costs 5 s!",
    12: "Score bomb: costs 20 points!",
    13: "Deadly bomb: ends the level!",
    14: "Cut 3 or more fruits quickly\nfor a combo bonus",
    15: "Fill the energy ring\nto go crazy",
    16: "Bosses take many hits:\nkeep slicing!",
    17: "Dragon: crazy and freeze\nat once",
}


def tip_picture(t):
    p = Pic(240, 170, 2)
    if t == 3:
        import art_fruits
        p.paste(art_fruits.FRUITS[2]().whole(), 120, 95, 1.2)
        p.fill(p.blur(p.line([(30, 150), (210, 40)], 8), 3), (120, 220, 255), 0.9)
        p.fill(p.line([(30, 150), (210, 40)], 3), (255, 255, 255))
    elif t == 4:
        import art_fruits
        p.paste(art_fruits.FRUITS[16]().whole(), 120, 85, 1.0)
    elif t == 14:
        for x, s, size in ((34, "3", 40), (118, "COMBO", 30), (206, "+3", 36)):
            p.text(s, size, x, 85, outline=(110, 20, 40))
    elif t == 15:
        for r, a in ((60, 0.35), (50, 0.8)):
            ring = p.minus(p.ellipse(120, 85, r), p.ellipse(120, 85, r - 10))
            p.fill(ring, (255, 200, 40), a)
        p.text("100%", 28, 120, 85, outline=(110, 50, 0))
    elif t == 16:
        import art_fruits
        p.paste(art_fruits.boss_picture(19), 120, 85, 0.5)
    return p.final()


def generate(res):
    m = res / "main"
    save_jpg(scenery(0, seed=1), m / "mainBkg.jpg")
    for name, text, color in (("start", "LEVELS", GREEN), ("survival", "SURVIVAL", ORANGE),
                              ("character", "HEROES", BLUE), ("weapon", "BLADES", PURPLE)):
        save_png(main_button(text, color), m / f"{name}.png")
    save_png(luck_button(0), m / "luck0.png")
    save_png(luck_button(1), m / "luck1.png")
    save_png(round_button(84, (60, 170, 230), lambda p, cx, cy, r: p.paste(item_icon(60, "sword"), cx, cy, 0.9)),
             m / "itemSelect.png")
    save_png(exit_button(), m / "layerExit.png")
    for on in (True, False):
        save_png(switch_button("music", on), m / ("musicOn.png" if on else "musicOff.png"))
        save_png(switch_button("effect", on), m / ("effectOn.png" if on else "effectOff.png"))
    save_png(title_logo("JUICE", 104, ((255, 255, 200), (255, 120, 30)), lift=30), m / "title0.png")
    save_png(title_logo("BLADE", 90, ((230, 255, 255), (60, 170, 255))), m / "title1.png")
    save_png(cut_scene_girl(), m / "lolita1.png")
    save_png(watermelon_big(), m / "xigua.png")
    save_png(juice_burst(), m / "juice.png")
    for k in range(5):
        save_png(melon_piece(k), m / f"piece{k}.png")

    ls = res / "levelSelect"
    save_png(arrow(), ls / "arrow.png")
    save_png(level_marker(), ls / "bkg.png")
    save_png(goal_icon(), ls / "goal.png")
    save_png(guide_glow(), ls / "guide.png")
    save_png(select_dot(), ls / "select.png")
    save_png(page_point(True), ls / "pagePointB.png")
    save_png(page_point(False), ls / "pagePointW.png")
    for k in range(4):
        save_jpg(scenery(k, seed=2), ls / f"levelSelectLayer_{k}.jpg")
        save_png(level_button(k), ls / f"page{k}.png")
        save_png(tip_show(k), ls / f"tipShow{k}.png")
        save_png(banner(420, 96, f"Chapter {k + 1}: {CHAPTER_NAMES[k]}", CHAPTER_COLORS[k]), ls / f"title{k}.png")

    h = res / "hero"
    save_png(card_board(), h / "board.png")
    save_png(highlight_board(), h / "yellowboard.png")
    save_png(tick(), h / "select.png")
    save_png(button(170, 70, "SELECT", GREEN), h / "selectButton.png")
    save_png(reel(), h / "reel.png")
    save_png(label("?", 120, fill=((255, 255, 255), (200, 200, 220)), outline=(80, 80, 100)), h / "empty.png")
    save_png(text_pic("More soon", 24), h / "emptyL.png")
    for k, d in enumerate(HEROES):
        save_png(hero_portrait(k, 150, 200), h / f"hero{k}.png")
        save_png(text_pic(d["name"], 30, color=((255, 255, 255), (255, 220, 120))), h / f"name{k}.png")
        save_png(text_pic(d["text"], 20, color=((255, 255, 255), (230, 240, 255)), outline=(40, 30, 60)),
                 h / f"introduce{k}.png")

    wp = res / "weapon"
    save_png(plate(190, 64), wp / "shadowS.png")
    save_png(plate(200, 84), wp / "shadowL.png")
    save_png(highlight_board(color=(120, 255, 200)), wp / "select.png")
    save_png(label("?", 120, fill=((255, 255, 255), (200, 200, 220)), outline=(80, 80, 100)), wp / "empty.png")
    for k, d in enumerate(WEAPONS):
        save_png(card_board(color=darken(d["glow"], 0.35)), wp / f"bkg{k}.png")
        save_png(weapon_picture(k), wp / f"weapon{k}.png")
        # Two lines ("Wind" over "Blade"), so the name fits its card beside the tick.
        save_png(text_pic(d["name"].replace(" ", "\n", 1), 26), wp / f"name{k}.png")
        save_png(text_pic(d["text"], 19, color=((255, 255, 255), (230, 240, 255)), outline=(40, 30, 60)),
                 wp / f"introduce{k}.png")

    it = res / "item"
    save_png(board(370, 118, (70, 130, 210), radius=24), it / "board.png")
    save_png(text_pic("ITEM SHOP", 30, color=((255, 255, 255), (255, 220, 120)), outline=(110, 50, 0)), it / "title.png")
    save_png(shop_shadow(960, 640), it / "shadow.png")
    # Shop ids 0..3 are not sold for diamonds; the start-up loading screen still preloads them.
    packs = {0: ("STARTER PACK", "coins, a dragon\nand a sword"), 1: ("HERO PACK", "a head start\nfor your hero"),
             2: ("BLADE PACK", "a head start\nfor your blade"), 3: ("LUCKY PACK", "extra spins\nof the wheel"),
             4: ("COIN PACK", "6000 coins\nfor 50 diamonds"), 5: ("DRAGON PACK", "3 dragons\nfor 50 diamonds"),
             6: ("SWORD PACK", "3 swords\nfor 50 diamonds")}
    for s, (title, text) in packs.items():
        save_png(text_pic(title, 34, color=((255, 255, 255), (255, 210, 80))), it / f"intro{s}.png")
        save_png(text_pic(text, 22, color=((255, 255, 255), (230, 240, 255)), outline=(40, 30, 60)), it / f"t{s}.png")
    for s, kind in ((5, "dragon"), (6, "sword")):
        p = Pic(200, 100, 3)
        for i in range(3):
            p.paste(item_icon(70, kind), 50 + i * 50, 50)
        save_png(p.final(), it / f"item{s}.png")

    up = res / "up"
    save_png(round_button(56, GREEN, lambda p, cx, cy, r: (
        p.fill(p.rrect(cx - r * 0.55, cy - r * 0.14, cx + r * 0.55, cy + r * 0.14, 2), (255, 255, 255)),
        p.fill(p.rrect(cx - r * 0.14, cy - r * 0.55, cx + r * 0.14, cy + r * 0.55, 2), (255, 255, 255)))),
        up / "addButton.png")
    save_png(bkg_point(), up / "bkgPoint.png")
    # On two lines, so each caption ends before its bar.
    save_png(text_pic("Coin\nbonus", 22), up / "coinAdd.png")
    save_png(text_pic("Score\nbonus", 22), up / "scoreAdd.png")
    save_png(text_pic("Level", 24), up / "level.png")
    save_png(text_pic("Max level", 24), up / "maxLevel.png")
    save_png(label("Lv", 22, fill=((255, 255, 255), (255, 220, 100)), outline=(110, 40, 0)), up / "lv.png")
    p = Pic(40, 40, 3)
    p.fill(p.poly(star_pts(20, 20, 19, 5, 4)), p.radial((255, 255, 255), (255, 230, 120), 20, 20, 20))
    save_png(p.final(), up / "effect.png")
    save_png(button(200, 74, "MAX OUT", PURPLE), up / "fullButton.png")
    save_png(button(200, 74, "UPGRADE", GREEN), up / "upButton.png")
    save_png(plate(180, 46, (60, 30, 20), 0.8), up / "tipBoard.png")
    p = Pic(960, 64, 1)
    p.fill(p.rrect(0, 0, 960, 56, 0), p.vgrad((120, 70, 40, 230), (70, 40, 20, 230), 0, 56))
    p.fill(p.rrect(0, 54, 960, 60, 0), (255, 200, 80))
    save_png(p.final(), up / "upTip.png")
    save_png(board(560, 300, (90, 140, 200), radius=30), up / "whiteBoard.png")

    lk = res / "lucky"
    save_jpg(scenery(2, seed=3, dim=0.3), lk / "luckBkg.jpg")
    save_png(lamp(True), lk / "lamp0.png")
    save_png(lamp(False), lk / "lamp1.png")
    save_png(banner(440, 100, "LUCKY WHEEL", (240, 60, 120)), lk / "title.png")
    save_png(selector(), lk / "select.png")
    save_png(button(220, 90, "SPIN!", (240, 70, 130)), lk / "Lucky_btn0.png")
    save_png(text_pic("Spins left:", 26), lk / "lastTime.png")
    save_png(button(190, 64, "Speed up", BLUE), lk / "sped_up.png")
    save_png(check_mark(), lk / "speed_sel.png")
    save_png(cell(0), lk / "button0.png")
    save_png(cell(1), lk / "button1.png")
    p = Pic(76, 76, 2)
    p.paste(hero_portrait(2), 38, 44, 0.36)
    save_png(p.final(), lk / "hero.png")
    save_png(weapon_picture(4, 76, 76), lk / "weapon.png")
    save_png(gift_box(80), lk / "gift.png")
    save_png(label("You won!", 60, glow=(255, 240, 150)), lk / "rewardSur.png")
    for k in range(3):
        save_png(text_pic(f"{10 * (k + 1)} spins", 30), lk / f"buyGambleTime{k}.png")
    sheet([spin_flash(k) for k in range(6)], lk / "upgrade.png", lk / "upgrade.plist", "upgrade_")

    dl = res / "daily"
    save_png(board(620, 430, (240, 140, 40), radius=40), dl / "bkg.png")
    p = Pic(30, 14, 3)
    p.fill(p.rrect(1, 3, 29, 11, 4), (255, 220, 120), 0.9)
    save_png(p.final(), dl / "tip.png")
    save_png(gift_sign(), dl / "label7.png")
    # the gift's footer, in the colours of its frame ("fight/tipBoard.png"): it holds GET FREE and
    # covers the dialog's own (disabled) button beneath
    save_png(board(280, 104, (120, 70, 200), radius=26, inner=(250, 240, 255), pattern=False), dl / "giftBase.png")
    for k in range(7):
        save_png(label(f"Day {k + 1}", 20, fill=((255, 255, 255), (255, 230, 150)), outline=(110, 50, 0)),
                 dl / f"label{k}.png")

    pb = res / "public"
    save_png(button(170, 70, "", ORANGE), pb / "buttonS.png")
    save_png(button(300, 80, "", ORANGE), pb / "buttonL.png")
    for k in range(4):
        save_png(coins(60 + 8 * k, k + 1), pb / f"coin{k}.png")
    for k in range(3):
        save_png(diamonds(56 + 8 * k, k + 1), pb / f"diamond{k}.png")
    save_png(shortage_message("Not enough diamonds", diamonds(56, 1)), pb / "noDiamond.png")
    save_png(shortage_message("Not enough coins", coins(60, 1)), pb / "noCoin.png")
    save_png(item_icon(90, "dragon"), pb / "dragon.png")
    save_png(item_icon(90, "sword"), pb / "sword.png")
    p = Pic(960, 640, 1)
    p.fill(p.rrect(-5, -5, 965, 645, 0), (0, 0, 0), 0.55)
    save_png(p.final(), pb / "shadow.png")

    pu = res / "purchase"
    p = Pic(460, 300, 1)
    p.fill(p.rrect(0, 0, 460, 300, 0), p.vgrad((255, 250, 230), (250, 222, 170), 0, 300))
    save_jpg(p.final(), pu / "board.jpg")
    save_png(close_button(), pu / "close.png")
    save_png(close_button(84, (240, 90, 40)), pu / "close1.png")
    p = Pic(220, 130, 3)
    p.paste(coins(120, 4), 110, 60)
    p.text("6000", 30, 110, 112, outline=(110, 50, 0))
    save_png(p.final(), pu / "coinGif.png")
    save_png(text_pic("Diamonds", 26, color=((240, 250, 255), (120, 210, 255)), outline=(20, 60, 120)), pu / "diaLabel.png")
    p = Pic(180, 120, 3)
    p.paste(gift_box(100, (60, 150, 240)), 90, 60)
    p.paste(diamonds(60, 3), 130, 80)
    save_png(p.final(), pu / "diamondGift.png")
    save_png(button(230, 76, "GET FREE", GREEN), pu / "freeGet.png")
    save_png(button(200, 76, "GET", GREEN), pu / "get.png")
    save_png(label("BUY", 26, fill=((255, 255, 255), (255, 250, 210)), outline=(110, 50, 0)), pu / "getLabel.png")
    save_png(banner(240, 64, "GIFT", RED), pu / "give.png")
    save_png(banner(240, 64, "FREE", ORANGE), pu / "give1.png")
    save_png(label("Congratulations!", 44, glow=(255, 240, 150)), pu / "gongxi.png")
    save_png(tip_board_pic("Leaving already?\nThanks for playing!\nTap X to quit.", None, 600, 380, (230, 110, 40)),
             pu / "pingjia.png")
    save_png(button(190, 66, "Gift code", PURPLE), pu / "reward.png")

    sl = res / "startLoading"
    save_jpg(scenery(1, seed=4), sl / "bkg.jpg")
    p = Pic(620, 44, 3)
    p.fill(p.rrect(2, 2, 618, 42, 20), (70, 40, 20))
    p.fill(p.rrect(6, 7, 614, 37, 15), (40, 25, 20))
    save_png(p.final(), sl / "gif_back.png")
    p = Pic(620, 44, 3)
    bar = p.rrect(6, 7, 614, 37, 15)
    p.fill(bar, p.vgrad((255, 240, 120), (255, 130, 20), 7, 37))
    p.fill(p.inter(bar, p.half_plane_y(20)), (255, 255, 255), 0.35)
    save_png(p.final(), sl / "gif_front.png")
    for k in range(3):
        save_png(hero_portrait(k, 300, 400, whole=True), sl / f"hero{k}.png")

    e = res / "end"
    save_png(result_board(), e / "board.png")
    save_png(banner(560, 120, "LEVEL FAILED", (120, 110, 130)), e / "fail.png")
    save_png(banner(560, 120, "LEVEL CLEAR!", GOLD), e / "success.png")
    save_png(banner(560, 120, "RUN OVER!", ORANGE), e / "runOver.png")
    save_png(banner(220, 70, "NEW BEST!", RED), e / "newS.png")
    p = Pic(40, 40, 3)
    p.fill(p.poly(star_pts(20, 20, 19, 7, 4)), p.radial((255, 255, 255), (255, 220, 90), 20, 20, 20))
    save_png(p.final(), e / "effect.png")
    for i in range(3):
        size = 110 if i == 1 else 96
        save_png(star(size, False), e / f"star{i}_0.png")
        save_png(star(size, True), e / f"star{i}_1.png")
    save_png(button(150, 74, "MENU", BLUE), e / "toMenu.png")
    save_png(button(150, 74, "RETRY", ORANGE), e / "retry.png")
    save_png(play_button(), e / "next.png")
    save_png(card(True), e / "cardFront.png")
    save_png(card_won(), e / "cardWon.png")
    save_png(card(False), e / "cardBack.png")
    save_png(board(680, 430, (150, 60, 180), radius=40, inner=(80, 30, 100), pattern=False), e / "cardBkg.png")
    save_png(banner(420, 90, "Pick a card!", PURPLE), e / "title.png")
    save_png(label("?", 60, fill=((255, 255, 255), (255, 230, 120)), outline=(80, 40, 100)), e / "question.png")
    for i in range(6):
        save_png(card_shadow(i), e / f"shadow{i}.png")

    tp = res / "tip"
    save_png(label("GO!", 96, fill=((255, 255, 220), (255, 120, 20)), outline=(120, 20, 0), glow=(255, 220, 80)),
             tp / "go.png")
    save_png(label("READY", 120, fill=((255, 255, 255), (120, 210, 255)), outline=(20, 50, 120), glow=(200, 240, 255)),
             tp / "ready.png")
    save_png(label("GOAL", 120, glow=(255, 240, 160)), tp / "goal.png")
    save_png(banner(380, 90, "SURVIVAL", ORANGE), tp / "label.png")
    save_png(text_pic("Best stage:", 26), tp / "maxL.png")
    save_png(text_pic("Best score:", 26), tp / "maxS.png")
    tip_bg = [(255, 236, 170), (200, 220, 255), (255, 190, 180)]
    # The tip screen puts the panel 10 units right of the board's centre (410 of 800) at 1.1 times
    # its size: the panel is drawn that much left of its picture's centre, so it sits centred.
    shift = round(10 * 1.2 / 1.1)
    for k in range(3):
        panel = board(460, 320, darken(tip_bg[k], 0.3), radius=30, inner=tip_bg[k])
        p = Pic(460 + 2 * shift, 320, 1)
        p.paste(panel, 230, 160)
        save_png(p.final(), tp / f"tipBkg{k}.png")
    for t in range(3, 18):
        # At most as wide as the panel's field, with a margin.
        save_png(label(TIPS[t], 26, fill=((120, 60, 20), (90, 40, 10)), outline=(255, 250, 235),
                       w=min(400, int(max(text_width(ln, 26) for ln in TIPS[t].split("\n")) + 2 * 26 * 0.35))),
                 tp / f"tip{t}_0.png")
    for t in (3, 4, 14, 15, 16):
        save_png(tip_picture(t), tp / f"tip{t}_1.png")
    save_png(label("!", 70, fill=((255, 255, 200), (255, 60, 30)), outline=(90, 0, 0), glow=(255, 80, 0)),
             tp / "tipex.png")
    # Shown on the tip screen's own boards (the frame and "purchase/board.jpg"): no board of its own.
    save_png(tip_content("Tap the sword to\nwhirl blades\nat the boss!", item_icon(110, "sword"), 460, 260),
             tp / "tip18.png")
    gift = Pic(140, 140, 2)
    gift.paste(gift_box(130), 70, 70)
    # The gift boards reach down past the "GET FREE" button (at 70 of 480, board at 240): on the
    # result screen the board covers its menu, retry and next buttons.
    save_png(fight_tip("Welcome gift:\n10 diamonds,\n1 sword, 1 dragon", gift.final(), h=600, room=170),
             tp / "tip19.png")
    save_png(fight_tip("First win gift:\n20 diamonds,\n1 dragon, 1 sword", gift.final(), h=600, room=170),
             tp / "tip20.png")

    # An empty base image (transparent), used for hit areas and as the flash sprite's base.
    save_png(Image.new("RGBA", (64, 64), (0, 0, 0, 0)), res / "levelData" / "tiledMapPng.png")
