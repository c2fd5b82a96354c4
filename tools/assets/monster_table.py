"""The hit circles of the monster table, as the game's DataInitial holds them.

Offsets and radii are in the 800 x 480 reference frame; the game scales x by 0.6, y by 0.667 and
radii by 0.6 into design points, and a picture has two pixels per design point. The monster
pictures are drawn to lie inside these circles (see hit_circles_px).
"""
from art_common import REF_X, REF_Y

# id: [(offset x, offset y, radius), ...]
MONSTER_CIRCLES = {
    0: [(0, -23, 50)],
    1: [(-35, -15, 30), (12, -13, 25), (35, 0, 20)],
    2: [(0, 0, 40)],
    3: [(0, -18, 40), (0, 20, 20)],
    4: [(-13, -4, 35), (32, -10, 20)],
    5: [(-28, 14, 20), (17, -7, 30)],
    6: [(0, 0, 35)],
    7: [(0, 0, 40)],
    8: [(-2, 5, 40)],
    9: [(-3, 0, 43)],
    10: [(-4, 0, 50)],
    11: [(0, -3, 40)],
    12: [(0, -9, 50)],
    13: [(-47, 0, 28), (-5, -18, 30), (43, -11, 30)],
    14: [(-47, 0, 28), (-5, -18, 30), (43, -11, 30)],
    15: [(-47, 0, 28), (-5, -18, 30), (43, -11, 30)],
    16: [(-5, -8, 50)],
    17: [(-35, 0, 120), (60, -15, 100)],
    18: [(0, -40, 120), (0, 60, 75)],
    19: [(0, 0, 120)],
    20: [(65, -70, 70), (-90, -80, 80)],
    21: [(0, 0, 25)],
    22: [(0, 0, 25)],
    23: [(0, 0, 25)],
}

# The bound the hit-area test holds every monster picture to (docs/assets.md explains them).
MIN_INSIDE = 0.90      # share of the opaque pixels inside the union of the circles
MIN_FILL = 0.55        # opaque area / area of the union of the circles
OPAQUE_ALPHA = 128     # a pixel counts as opaque from this alpha on


def hit_circles_rel(mid):
    """Circles in picture pixels relative to the picture centre, y down: (dx, dy, r)."""
    return [(ox * 0.6 * 2, -oy * 0.667 * 2, r * 0.6 * 2) for ox, oy, r in MONSTER_CIRCLES[mid]]


def canvas_for(mid, margin=(4, 4, 4, 4)):
    """Picture size (even, centred on the sprite position) that holds the circles plus margins
    (left, top, right, bottom) in pixels."""
    circ = hit_circles_rel(mid)
    ext_x = max(max(abs(dx - r) + margin[0], abs(dx + r) + margin[2]) for dx, dy, r in circ)
    ext_y = max(max(abs(dy - r) + margin[1], abs(dy + r) + margin[3]) for dx, dy, r in circ)
    w = 2 * int(ext_x + 1.5)
    h = 2 * int(ext_y + 1.5)
    return w, h


def hit_circles_px(mid, w, h):
    return [(w / 2 + dx, h / 2 + dy, r) for dx, dy, r in hit_circles_rel(mid)]


assert abs(REF_X - 1.2) < 1e-9 and abs(REF_Y - 1.334) < 1e-9
