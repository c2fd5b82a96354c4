"""Pictures of the fight screens (fight/...): backgrounds, heads-up display, combo and score
pictures, the special-mode effects and the boss warning."""
import math

from PIL import ImageChops

from art_common import Pic, save_jpg, save_png, star_pts
from art_widgets import (BLUE, ORANGE, PURPLE, RED, banner, board, button, draw_sword, label, round_button,
                         scenery)
import art_ui

HEROES = art_ui.HEROES


def head(hero):
    p = Pic(100, 100, 3)
    p.fill(p.ellipse(50, 50, 46), p.radial((255, 250, 220), HEROES[hero]["color"], 40, 36, 60))
    face = Pic(100, 100, 3)
    face.paste(art_ui.hero_portrait(hero), 50, 66, scale=0.55)
    face.img.putalpha(ImageChops.multiply(face.img.getchannel("A"), face.ellipse(50, 50, 46)))
    p.img.alpha_composite(face.img)
    return p.final()


def headout():
    p = Pic(108, 108, 3)
    ring = p.minus(p.ellipse(54, 54, 53), p.ellipse(54, 54, 46))
    p.shadow(ring, 0, 2, 2, 0.4)
    p.fill(ring, p.vgrad((255, 236, 140), (200, 120, 20), 0, 108))
    p.fill(p.minus(p.ellipse(54, 54, 53), p.ellipse(54, 54, 51)), (120, 60, 0))
    p.fill(p.minus(p.ellipse(54, 54, 47.5), p.ellipse(54, 54, 46)), (120, 60, 0))
    return p.final()


def energy_node():
    p = Pic(44, 44, 3)
    p.fill(p.ellipse(22, 22, 21), p.radial((255, 255, 220, 255), (255, 160, 0, 0), 22, 22, 21))
    p.fill(p.poly(star_pts(22, 22, 13, 5, 4, -90)), (255, 255, 255))
    return p.final()


def dial(fill):
    """panel.png (the empty dial, faint so fruits stay in front) and engrgyGif.png (its fill)."""
    d = 260
    p = Pic(d, d, 2)
    c = d / 2
    ring = p.minus(p.ellipse(c, c, 124), p.ellipse(c, c, 112))
    if fill:
        p.fill(p.blur(ring, 3), (255, 200, 40), 0.7)
        p.fill(ring, p.linear((255, 250, 160, 220), (255, 120, 20, 220), (0, 0), (d, d)))
    else:
        p.fill(ring, (255, 255, 255), 0.22)
        ticks = p.mask()
        for i in range(20):
            a = 2 * math.pi * i / 20
            p.line([(c + 106 * math.cos(a), c + 106 * math.sin(a)), (c + 100 * math.cos(a), c + 100 * math.sin(a))],
                   2.5, mask=ticks)
        p.fill(ticks, (255, 255, 255), 0.3)
    return p.final()


def bar(front, w=240, h=28):
    p = Pic(w, h, 3)
    if front:
        m = p.rrect(3, 4, w - 3, h - 4, (h - 8) / 2)
        p.fill(m, p.vgrad((180, 255, 120), (40, 170, 40), 4, h - 4))
        p.fill(p.inter(m, p.half_plane_y(h / 2)), (255, 255, 255), 0.35)
    else:
        m = p.rrect(0.5, 0.5, w - 0.5, h - 0.5, h / 2)
        p.fill(m, (70, 40, 20))
        p.fill(p.rrect(3, 4, w - 3, h - 4, (h - 8) / 2), (30, 20, 20))
    return p.final()


# Combo and streak words are drawn behind the fruit, over ribbons and skies of every colour: a
# thick dark outline keeps them readable on anything.
WORD_OUTLINE = 0.2


def word(text, size, fill, outline, glow=None):
    return label(text, size, fill=fill, outline=outline, glow=glow, stroke=size * WORD_OUTLINE,
                 pad=size * 0.45 + (size * 0.4 if glow else 0))


def combo_number(n, big):
    size = 58 if big else 40
    fill = ((255, 255, 255), (255, 210, 60)) if big else ((255, 250, 220), (255, 140, 40))
    return word(str(n), size, fill, (90, 15, 0))


TIER = [((255, 255, 255), (255, 220, 80)), ((255, 255, 230), (255, 150, 40)), ((255, 240, 255), (255, 80, 160)),
        ((240, 255, 255), (120, 180, 255)), ((255, 255, 255), (255, 90, 60))]


def lianqie(t):
    if t < 4:
        return word("COMBO", 34 + 3 * t, TIER[t], (70, 10, 30))
    # "HITS" beside the pitaya's hit counter, whose centre lies 90 units (54 points) to the left:
    # the word is drawn right of its picture's centre, so that a three-digit count fits between.
    hits = word("HITS", 34 + 3 * 3, TIER[4], (70, 10, 30))
    pad = 130
    p = Pic(hits.width + pad, hits.height, 1)
    p.paste(hits, pad + hits.width / 2, hits.height / 2)
    return p.final()


def add_sign(t):
    return word("+", 44 + 3 * t, TIER[t], (70, 10, 30))


STREAK = ["Nice!", "Great!", "Super!", "Awesome!", "Fantastic!", "Incredible!", "Unstoppable!", "Legendary!"]


def combo_pic(a):
    return word(f"{STREAK[a]}\n+{5 * a + 15}", 40, TIER[a % 5], (60, 5, 45), glow=(255, 230, 120))


def score_pic(v):
    """Level mode shows +3, +5 at 0.3 and 0.5 and +10, +50 at full size; survival all at 0.3."""
    return label(f"+{v}", 80 if v >= 10 else 130, fill=((255, 255, 255), (255, 210, 40)), outline=(150, 50, 0))


def tip_banner(text, color):
    return banner(250, 64, text, color)


def lights(k):
    """Nine flashes of light: slashes and bursts in turn."""
    s = 300
    p = Pic(s, s, 2)
    c = s / 2
    ang = -30 + k * 40
    if k % 3 == 0:
        m = p.ellipse(c, c, 140, 16, rot=ang)
        p.fill(p.blur(m, 8), (150, 230, 255), 0.9)
        p.fill(p.ellipse(c, c, 130, 5, rot=ang), (255, 255, 255))
    elif k % 3 == 1:
        rays = p.poly(star_pts(c, c, 140, 24, 8, ang))
        p.fill(p.blur(rays, 6), (255, 240, 180), 0.85)
        p.fill(p.ellipse(c, c, 40), p.radial((255, 255, 255, 255), (255, 255, 255, 0), c, c, 40))
    else:
        for d in (-30, 0, 30):
            a = math.radians(ang + 90)
            m = p.ellipse(c + d * math.cos(a), c + d * math.sin(a), 130 - abs(d), 7, rot=ang)
            p.fill(p.blur(m, 5), (200, 240, 255), 0.9)
            p.fill(p.ellipse(c + d * math.cos(a), c + d * math.sin(a), 120 - abs(d), 2.5, rot=ang), (255, 255, 255))
    return p.final()


def white_light():
    p = Pic(220, 70, 3)
    p.fill(p.blur(p.ellipse(110, 35, 100, 16), 6), (255, 255, 255), 0.9)
    p.fill(p.ellipse(110, 35, 96, 5), (255, 255, 255))
    return p.final()


def star_sprite():
    p = Pic(64, 64, 3)
    p.fill(p.blur(p.poly(star_pts(32, 32, 30, 12, 5)), 2), (255, 255, 255), 0.6)
    p.fill(p.poly(star_pts(32, 32, 26, 11, 5)), p.radial((255, 255, 255), (230, 230, 230), 32, 28, 30))
    return p.final()


def ice_piece():
    p = Pic(80, 80, 3)
    m = p.mask()
    for k in range(3):
        a = math.radians(60 * k)
        p.line([(40 - 34 * math.cos(a), 40 - 34 * math.sin(a)), (40 + 34 * math.cos(a), 40 + 34 * math.sin(a))], 7,
               mask=m)
        for s in (-1, 1):
            bx, by = 40 + s * 20 * math.cos(a), 40 + s * 20 * math.sin(a)
            for t in (-1, 1):
                b = a + s * t * math.radians(45) + (0 if s > 0 else math.pi)
                p.line([(bx, by), (bx + 11 * math.cos(b), by + 11 * math.sin(b))], 4, mask=m)
    p.fill(p.blur(p.grow(m, 2), 2), (150, 220, 255), 0.8)
    p.fill(m, p.radial((255, 255, 255), (190, 235, 255), 40, 40, 40))
    return p.final()


def freeze_bkg():
    w, h = 960, 640
    p = Pic(w, h, 1)
    full = p.rrect(-5, -5, w + 5, h + 5, 0)
    p.fill(full, p.stops([(0, (180, 230, 255, 0)), (0.6, (160, 220, 255, 40)), (1, (200, 240, 255, 190))],
                         w / 2, h / 2, math.hypot(w, h) / 2))
    for i in range(26):
        a = 2 * math.pi * i / 26
        x, y = w / 2 + 520 * math.cos(a), h / 2 + 360 * math.sin(a)
        m = p.poly(star_pts(x, y, 90, 30, 3, math.degrees(a)))
        p.fill(m, (230, 248, 255), 0.5)
    return p.final()


def double_bkg():
    p = Pic(200, 200, 2)
    p.fill(p.ellipse(100, 100, 99), p.stops([(0, (255, 250, 200, 220)), (0.5, (255, 200, 60, 120)),
                                             (1, (255, 140, 0, 0))], 100, 100, 99))
    return p.final()


def double_light():
    p = Pic(40, 220, 3)
    p.fill(p.poly([(20, 0), (36, 220), (4, 220)]), p.vgrad((255, 250, 200, 0), (255, 210, 80, 200), 0, 220))
    return p.final()


def sword_whirl(k):
    """Three whirling blades of the sword mode, from the largest (0) to the smallest (2)."""
    s = [420, 320, 230][k]
    p = Pic(s, s, 2)
    c = s / 2
    p.fill(p.ellipse(c, c, c * 0.95), p.radial((200, 230, 255, 60), (120, 160, 255, 0), c, c, c * 0.95))
    blade = [(220, 235, 255), (255, 230, 150), (255, 190, 220)][k]
    for i in range(3):
        draw_sword(p, c + c * 0.42 * math.cos(math.radians(120 * i + 30 * k)),
                   c + c * 0.42 * math.sin(math.radians(120 * i + 30 * k)), c * 0.95, 120 * i + 30 * k + 90, blade)
    return p.final()


def boss_tip():
    w, h = 960, 24
    p = Pic(w, h, 2)
    m = p.rrect(0, 0, w, h, 0)
    p.fill(m, (250, 200, 20))
    stripes = p.mask()
    for k in range(-2, w // 24 + 2):
        p.poly([(k * 24, h), (k * 24 + 12, h), (k * 24 + 24, 0), (k * 24 + 12, 0)], mask=stripes)
    p.fill(stripes, (30, 20, 20))
    return p.final()


def blink():
    """A red glow towards the top-right corner; four mirrored copies frame the screen. The copies
    overlap and end inside the screen, so the glow fades out softly towards every edge of the
    picture: no edge of it shows as a hard band."""
    import numpy as np
    from PIL import Image
    w, h = 660, 420
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float32)
    u, v = (xs + 0.5) / w, 1 - (ys + 0.5) / h          # 0 at the screen's centre, 1 at the corner
    r = np.sqrt(u * u + v * v) / math.sqrt(2)
    glow = np.clip((r - 0.45) / 0.4, 0, 1) ** 1.6
    edge = np.clip(np.minimum.reduce([u, v, 1 - u, 1 - v]) / 0.18, 0, 1)
    edge = edge * edge * (3 - 2 * edge)
    a = 190 * glow * edge
    rgba = np.dstack([np.full_like(a, 255), np.full_like(a, 30), np.full_like(a, 30), a])
    return Image.fromarray(np.clip(rgba + 0.5, 0, 255).astype(np.uint8), "RGBA")


def ring():
    p = Pic(130, 130, 3)
    arc = p.minus(p.ellipse(65, 65, 60), p.ellipse(65, 65, 48))
    arc = p.inter(arc, p.poly([(65, 65), (-40, -80), (170, -80)]))
    p.fill(p.grow(arc, 2), (90, 0, 0))
    p.fill(arc, p.vgrad((255, 120, 90), (200, 20, 20), 0, 70))
    return p.final()


def boss_light():
    p = Pic(110, 110, 3)
    p.fill(p.ellipse(55, 55, 54), p.radial((255, 255, 200, 255), (255, 60, 40, 0), 55, 55, 54))
    return p.final()


def hand():
    """A white cartoon glove pointing up, the fingertip at (30, 7) of 96 x 128 pixels: it shows a new
    player the swipe (the game places it by the fingertip)."""
    p = Pic(96, 128)
    finger = p.rrect(21, 5, 40, 64, 9.5)
    curled = p.union(p.union(p.rrect(39, 42, 56, 68, 8), p.rrect(54, 48, 70, 72, 7.5)), p.rrect(67, 56, 82, 78, 7))
    palm = p.rrect(18, 50, 80, 104, 18)
    thumb = p.tube([(30, 88, 9), (17, 76, 8.5), (9, 62, 7.5)])
    body = p.union(p.union(finger, curled), p.union(palm, thumb))
    cuff = p.rrect(24, 98, 76, 117, 7)
    outline = (35, 40, 70)
    p.outlined(p.union(body, cuff), outline, outline, width=3.5)
    p.fill(body, p.linear((255, 255, 255, 255), (200, 212, 235, 255), (20, 10), (80, 105)))
    p.fill(cuff, p.vgrad((90, 170, 255, 255), (40, 100, 220, 255), 98, 117))
    for seam in ([(40, 50), (40, 64)], [(55, 55), (55, 70)], [(68, 62), (68, 75)], [(26, 80), (33, 88)]):
        p.fill(p.line(seam, 1.8), outline, 0.7)
    p.gloss(finger, 0.6, 0.02, 0.45)
    return p.final()


def generate(res):
    f = res / "fight"
    save_png(hand(), f / "hand.png")
    for k in range(4):
        save_jpg(scenery(k, dim=0.55), f / f"map{k}.jpg")
    for hero in range(3):
        save_png(head(hero), f / f"head{hero}.png")
    save_png(headout(), f / "headout.png")
    save_png(energy_node(), f / "energyNode.png")
    save_png(dial(False), f / "panel.png")
    save_png(dial(True), f / "engrgyGif.png")
    save_png(bar(False), f / "gif_back.png")
    save_png(bar(True), f / "gif_front.png")

    def pause_sym(p, cx, cy, r):
        for dx in (-r * 0.28, r * 0.28):
            p.fill(p.rrect(cx + dx - r * 0.14, cy - r * 0.45, cx + dx + r * 0.14, cy + r * 0.45, r * 0.06), (255, 255, 255))
    save_png(round_button(64, ORANGE, pause_sym), f / "pause.png")
    save_png(label("Goal", 26, fill=((255, 255, 255), (255, 230, 140)), outline=(90, 40, 0)), f / "goal.png")
    save_png(label("PAUSED", 80, glow=(255, 220, 100)), f / "pauseTitle.png")
    save_png(button(170, 66, "OK", (60, 190, 60)), f / "skip.png")
    save_png(board(820, 580, (120, 70, 200), radius=60, inner=(250, 240, 255)), f / "tipBoard.png")
    b = f / "bossEffect"
    save_png(blink(), b / "blink.png")
    warning_board = board(460, 150, (170, 20, 20), radius=30, inner=(60, 10, 10), pattern=False)
    warning_text = label("BOSS INCOMING", 44, fill=((255, 250, 220), (255, 170, 60)), outline=(70, 0, 0))
    warning_board.alpha_composite(warning_text, ((warning_board.width - warning_text.width) // 2,
                                                 (warning_board.height - warning_text.height) // 2))
    save_png(warning_board, b / "board.png")
    save_png(boss_light(), b / "light.png")
    save_png(label("WARNING!", 70, fill=((255, 255, 200), (255, 60, 30)), outline=(70, 0, 0), glow=(255, 50, 0)),
             b / "notice.png")
    save_png(ring(), b / "ring.png")
    save_png(boss_tip(), b / "tip.png")
    c = f / "combo"
    for n in range(3, 11):
        save_png(combo_number(n, True), c / f"x{n}_0.png")
        save_png(combo_number(n, False), c / f"x{n}_1.png")
    for t in range(5):
        save_png(lianqie(t), c / f"lianqie{t}.png")
    for t in range(4):
        save_png(add_sign(t), c / f"add{t}.png")
    for a in range(8):
        save_png(combo_pic(a), c / f"comboPic{a}.png")
    for v in (1, 3, 5, 10, 50):
        save_png(score_pic(v), c / f"score{v}.png")
    d = f / "doubleEffect"
    save_png(double_bkg(), d / "doubleBkg.png")
    save_png(double_light(), d / "light.png")
    save_png(tip_banner("DOUBLE SCORE", PURPLE), d / "doubleTip.png")
    z = f / "freezeEffect"
    save_png(freeze_bkg(), z / "freezeBkg.png")
    save_png(ice_piece(), z / "ice.png")
    save_png(tip_banner("FREEZE", BLUE), z / "iceTip.png")
    s = f / "starEffect"
    save_png(tip_banner("CRAZY!", RED), s / "crazyTip.png")
    save_png(star_sprite(), s / "star.png")
    for k in range(3):
        save_png(sword_whirl(k), s / f"sword{k}.png")
    li = f / "lightEffect"
    for k in range(9):
        save_png(lights(k), li / f"light{k}.png")
    save_png(white_light(), li / "whiteLight.png")
