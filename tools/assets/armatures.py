"""Skeletal armatures: the four bosses, the two blasts, the dragon of the dragon item and the main
menu's girl, in the armature format of docs/armature-format.md.

Each armature NAME is NAME.png (the atlas of its parts, two pixels per design point), NAME.plist
(the atlas's frames) and NAME.xml (bones and movements). Parts are drawn with the shared
supersampling canvas; a movement only moves, turns, scales and fades bones, so every look a
movement needs (a squinting eye, an open mouth) comes from transforming a bone.

A boss's origin is its sprite's position, where the monster table's hit circles are centred: the
body is drawn over those circles, and the setup pose is laid out so that the boss's anchor point of
the fight falls close to that origin.
"""
import math
import pathlib

from PIL import Image, ImageDraw

from art_common import Pic, darken, lighten, mix, save_png, star_pts
from art_fruits import _boss_face, _leaf, _stem  # noqa: F401  (shared look of the still pictures)
from monster_table import MONSTER_CIRCLES

SS = 3
PX = 2          # picture pixels per design point
FPS = 24


def num(v):
    """A compact decimal for the XML: at most two decimals, no trailing zeros, no "-0"."""
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


class Armature:
    """Bones (parents first), their pictures and movements; written as .png, .plist and .xml."""

    def __init__(self, name):
        self.name = name
        self.bones = []         # dicts in file order
        self.frames = {}        # frame name -> PIL image (picture pixels)
        self.movements = []     # (name, frames, loop, {bone: [(frame, {attr: value})]})

    def bone(self, name, picture=None, parent="", x=0.0, y=0.0, z=0, pivot=(0.5, 0.5), rotation=0.0,
             scale=(1.0, 1.0)):
        """Adds a bone at (x, y) design points in its parent's space; `picture` (a PIL image) is
        drawn with its pivot (fractions, y up) on the bone."""
        assert parent == "" or any(b["name"] == parent for b in self.bones), f"{name}: parent {parent} first"
        frame = ""
        if picture is not None:
            same = [f for f, im in self.frames.items()
                    if im.size == picture.size and im.tobytes() == picture.tobytes()]
            frame = same[0] if same else f"{self.name}_{name}.png"
            self.frames[frame] = picture
        self.bones.append(dict(name=name, parent=parent, x=x, y=y, rotation=rotation, scaleX=scale[0],
                               scaleY=scale[1], z=z, frame=frame, pivotX=pivot[0], pivotY=pivot[1]))

    def movement(self, name, frames, loop, tracks):
        for bone in tracks:
            assert any(b["name"] == bone for b in self.bones), f"{self.name}.{name}: no bone {bone}"
        self.movements.append((name, frames, loop, tracks))

    # ---- output ---------------------------------------------------------------------------

    def pack(self):
        """Shelf-packs the frames into one atlas: (image, {frame: (x, y, w, h)})."""
        items = sorted(self.frames.items(), key=lambda kv: (-kv[1].height, -kv[1].width, kv[0]))
        area = sum((im.width + 2) * (im.height + 2) for _, im in items)
        width = 256
        while width * width < area * 1.3 or width < max(im.width + 2 for _, im in items):
            width *= 2
        rects, x, y, shelf = {}, 1, 1, 0
        for name, im in items:
            if x + im.width + 1 > width:
                x, y, shelf = 1, y + shelf + 2, 0
            rects[name] = (x, y, im.width, im.height)
            x += im.width + 2
            shelf = max(shelf, im.height)
        height = y + shelf + 1
        height += height % 2
        atlas = Image.new("RGBA", (width, height), (0, 0, 0, 0))
        for name, im in items:
            atlas.paste(im, rects[name][:2])
        return atlas, rects

    def save(self, res):
        base = pathlib.Path(res) / self.name_path
        atlas, rects = self.pack()
        save_png(atlas, base.with_suffix(".png"))
        base.with_suffix(".plist").write_text(plist_text(rects, atlas.size, base.name + ".png"),
                                              encoding="utf-8")
        base.with_suffix(".xml").write_text(self.xml(), encoding="utf-8")

    def xml(self):
        out = [f'<?xml version="1.0" encoding="UTF-8"?>', f'<armature name="{self.name}" frameRate="{FPS}">',
               "  <bones>"]
        for b in self.bones:
            attrs = [f'name="{b["name"]}"', f'parent="{b["parent"]}"', f'x="{num(b["x"])}"',
                     f'y="{num(b["y"])}"']
            if b["rotation"]:
                attrs.append(f'rotation="{num(b["rotation"])}"')
            if b["scaleX"] != 1 or b["scaleY"] != 1:
                attrs += [f'scaleX="{num(b["scaleX"])}"', f'scaleY="{num(b["scaleY"])}"']
            attrs.append(f'z="{b["z"]}"')
            if b["frame"]:
                attrs.append(f'frame="{b["frame"]}"')
                if (b["pivotX"], b["pivotY"]) != (0.5, 0.5):
                    attrs += [f'pivotX="{num(b["pivotX"])}"', f'pivotY="{num(b["pivotY"])}"']
            out.append(f'    <bone {" ".join(attrs)}/>')
        out += ["  </bones>", "  <movements>"]
        for name, frames, loop, tracks in self.movements:
            out.append(f'    <movement name="{name}" frames="{frames}" loop="{1 if loop else 0}">')
            for bone in [b["name"] for b in self.bones if b["name"] in tracks]:
                out.append(f'      <track bone="{bone}">')
                for frame, values in tracks[bone]:
                    attrs = "".join(f' {k}="{num(v)}"' for k, v in values.items())
                    out.append(f'        <key frame="{frame}"{attrs}/>')
                out.append("      </track>")
            out.append("    </movement>")
        out += ["  </movements>", "</armature>", ""]
        return "\n".join(out)

    name_path = ""      # set by the maker: "monsters/boss0" and so on


def plist_text(rects, size, texture):
    """The atlas frames in the property-list form of the game's sprite sheets."""
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', '<dict>', '    <key>frames</key>', '    <dict>']
    for name in sorted(rects):
        x, y, w, h = rects[name]
        lines += [f'        <key>{name}</key>', '        <dict>',
                  f'            <key>frame</key><string>{{{{{x},{y}}},{{{w},{h}}}}}</string>',
                  '            <key>offset</key><string>{0,0}</string>',
                  '            <key>rotated</key><false/>',
                  f'            <key>sourceColorRect</key><string>{{{{0,0}},{{{w},{h}}}}}</string>',
                  f'            <key>sourceSize</key><string>{{{w},{h}}}</string>', '        </dict>']
    lines += ['    </dict>', '    <key>metadata</key>', '    <dict>', '        <key>format</key><integer>2</integer>',
              f'        <key>realTextureFileName</key><string>{texture}</string>',
              f'        <key>size</key><string>{{{size[0]},{size[1]}}}</string>',
              f'        <key>textureFileName</key><string>{texture}</string>', '    </dict>', '</dict>',
              '</plist>', '']
    return "\n".join(lines)


def keys(*frames):
    """A track from (frame, {attrs}) pairs: keys(0, dict(y=0), 12, dict(y=3), ...)."""
    return [(frames[i], frames[i + 1]) for i in range(0, len(frames), 2)]


# ---- parts --------------------------------------------------------------------------------------

def canvas(w, h):
    """A part canvas of w x h design points."""
    return Pic(int(round(w * PX)), int(round(h * PX)), SS)


def eye(r, iris=(40, 20, 20), white=(255, 255, 255), angry=False):
    """An eye of radius r design points (its own bone, so it can squint)."""
    p = canvas(2.6 * r, 2.6 * r)
    c, s = p.w / 2, r * PX
    m = p.ellipse(c, c, s, s * 1.15)
    p.fill(p.grow(m, 2.5), (30, 10, 10))
    p.fill(m, p.radial(white, darken(white, 0.12), c - s * 0.3, c - s * 0.3, s * 1.3))
    p.fill(p.ellipse(c + s * 0.15, c + s * 0.15, s * 0.5), iris)
    p.fill(p.ellipse(c - s * 0.05, c - s * 0.05, s * 0.17), (255, 255, 255))
    return p.final()


def brow(length, thick, color=(40, 15, 10)):
    p = canvas(length + thick * 2, thick * 3)
    m = p.line([(thick * PX, p.h * 0.6), (p.w - thick * PX, p.h * 0.4)], thick * PX)
    p.fill(m, color)
    return p.final()


def mouth(w, h, inside=(120, 30, 40), teeth=True):
    """A grinning mouth w x h design points (scaling it in y opens it)."""
    p = canvas(w + 6, h + 6)
    cx, cy = p.w / 2, p.h / 2
    m = p.ellipse(cx, cy, w * PX / 2, h * PX / 2)
    m = p.minus(m, p.ellipse(cx, cy - h * PX * 0.45, w * PX * 0.55, h * PX * 0.35))
    p.fill(p.grow(m, 2.5), (30, 10, 10))
    p.fill(m, inside)
    p.fill(p.inter(m, p.ellipse(cx, cy + h * PX * 0.45, w * PX * 0.3, h * PX * 0.25)), (230, 80, 90))
    if teeth:
        band = p.inter(m, p.half_plane_y(cy - h * PX * 0.05))
        p.fill(band, (255, 255, 240))
        for k in (-1, 1):
            fang = p.poly([(cx + k * w * PX * 0.28, cy - h * PX * 0.1), (cx + k * w * PX * 0.18, cy - h * PX * 0.1),
                           (cx + k * w * PX * 0.23, cy + h * PX * 0.3)])
            p.fill(p.inter(fang, p.grow(m, 1)), (255, 255, 240))
    return p.final()


def limb(length, r0, r1, color, outline, fist=None):
    """An arm or leg hanging down from its top end (pivot at the top): a tapered tube with a fist
    or foot of radius `fist` at the bottom."""
    fist = fist or r1 * 1.5
    w = 2 * max(r0, fist) + 6
    h = length + r0 + fist + 6
    p = canvas(w, h)
    cx = p.w / 2
    top, bottom = (r0 + 3) * PX, (r0 + 3 + length) * PX
    m = p.tube([(cx, top, r0 * PX), (cx, (top + bottom) / 2, (r0 + r1) / 2 * PX), (cx, bottom, r1 * PX)])
    f = p.ellipse(cx, bottom, fist * PX, fist * PX * 0.9)
    whole = p.union(m, f)
    p.outlined(whole, p.linear(lighten(color, 0.25), darken(color, 0.2), (0, top), (p.w, bottom)), outline, 2.5)
    p.gloss(f, 0.4)
    return p.final(), (0.5, 1 - (r0 + 3) / h)


def blob_body(circles, color, outline, w, h, cx, cy, texture=None):
    """A body over hit circles (design points, y up, relative to the origin) on a w x h canvas
    whose centre sits at (cx, cy); returns the picture."""
    p = canvas(w, h)

    def px(x, y):
        return ((x - cx) * PX + p.w / 2, (cy - y) * PX + p.h / 2)

    m = p.mask()
    for x, y, r in circles:
        X, Y = px(x, y)
        p.ellipse(X, Y, r * PX, mask=m)
    m = p.smooth(m, 6)
    light = px(circles[0][0] - circles[0][2] * 0.4, circles[0][1] + circles[0][2] * 0.5)
    p.outlined(m, p.radial(lighten(color, 0.45), darken(color, 0.35), light[0], light[1], max(w, h) * PX * 0.8),
               outline, 3)
    if texture:
        texture(p, m, px)
    p.gloss(m, 0.35)
    return p.final()


def design_circles(mid):
    """The monster's hit circles in design points (y up) around its origin."""
    return [(ox * 0.6, oy * 0.667, r * 0.6) for ox, oy, r in MONSTER_CIRCLES[mid]]


# ---- bosses -------------------------------------------------------------------------------------

BOSS_LOOKS = {
    # id: (name, skin colour, outline, mouth colour)
    17: ("grape ogre", (150, 70, 200), (50, 10, 60), (120, 30, 40)),
    18: ("pear giant", (200, 210, 60), (70, 80, 10), (130, 60, 20)),
    19: ("durian king", (190, 190, 60), (60, 70, 10), (120, 40, 10)),
    20: ("cherry twins", (220, 30, 50), (90, 0, 10), (90, 0, 10)),
}


def boss(k):
    """Boss k (monster 17 + k): a body over its hit circles, a face of separate eyes, brows and
    mouth, two arms, and a top (leaf, stem or crown). Six movements in the fight's order."""
    mid = 17 + k
    _, skin, outline, mouth_col = BOSS_LOOKS[mid]
    a = Armature(f"boss{k}")
    a.name_path = f"monsters/boss{k}"
    circ = design_circles(mid)
    x0 = min(x - r for x, y, r in circ) - 6
    x1 = max(x + r for x, y, r in circ) + 6
    y0 = min(y - r for x, y, r in circ) - 6
    y1 = max(y + r for x, y, r in circ) + 6
    bw, bh, bcx, bcy = x1 - x0, y1 - y0, (x0 + x1) / 2, (y0 + y1) / 2

    texture = {17: grape_texture, 18: pear_texture, 19: durian_texture, 20: cherry_texture}[mid]
    a.bone("body", blob_body(circ, skin, outline, bw, bh, bcx, bcy, texture(skin)), x=bcx, y=bcy, z=2)

    # Face: over the first (largest) circle, or between the two cherries' tops for boss 3.
    fx, fy, fr = circ[0] if mid != 18 else circ[0]
    if mid == 17:
        fx, fy = circ[0][0] + 10, circ[0][1] + 10
    if mid == 18:
        fx, fy = circ[0][0], circ[0][1] + 12
    s = fr * 0.9
    faces = [(fx, fy, s)] if mid != 20 else [(x, y + r * 0.05, r * 0.8) for x, y, r in circ]
    for i, (ex, ey, es) in enumerate(faces):
        tag = "" if len(faces) == 1 else str(i)
        for side, nm in ((-1, "L"), (1, "R")):
            a.bone(f"eye{nm}{tag}", eye(es * 0.2), "body", ex - bcx + side * es * 0.38, ey - bcy + es * 0.16, 4)
            a.bone(f"brow{nm}{tag}", brow(es * 0.42, es * 0.09), "body", ex - bcx + side * es * 0.38,
                   ey - bcy + es * 0.46, 5, rotation=side * 14)
        a.bone(f"mouth{tag}", mouth(es * 0.7, es * 0.32, mouth_col), "body", ex - bcx, ey - bcy - es * 0.38, 4)

    # Arms at the sides of the body, hanging from the shoulders.
    arm, pivot = limb(bh * 0.32, bh * 0.06, bh * 0.045, darken(skin, 0.1), outline, bh * 0.085)
    for side, nm in ((-1, "L"), (1, "R")):
        sx = (x0 if side < 0 else x1) - bcx - side * 14
        a.bone(f"arm{nm}", arm, "body", sx, bh * 0.05, 1 if mid != 20 else 3, pivot, rotation=-side * 40)
    # Feet under the body.
    foot, fpivot = limb(bh * 0.1, bh * 0.05, bh * 0.05, darken(skin, 0.25), outline, bh * 0.08)
    for side, nm in ((-1, "L"), (1, "R")):
        a.bone(f"foot{nm}", foot, "body", side * bw * 0.22, -bh * 0.42, 0, fpivot)
    # The top: a leaf (ogre), stem and leaf (pear), a crown (durian), the joined stems (cherries).
    a.bone("top", top_piece(mid, circ, bw), "body", *top_place(mid, circ, bcx, bcy), 1, (0.5, 0.1))

    fit_anchor(a, BOSS_ANCHORS[k])

    eyes = [b["name"] for b in a.bones if b["name"].startswith("eye")]
    brows = [b["name"] for b in a.bones if b["name"].startswith("brow")]
    mouths = [b["name"] for b in a.bones if b["name"].startswith("mouth")]

    def each(names, track):
        return {n: track(n) for n in names}

    def side_of(n):
        return -1 if "L" in n else 1

    # daiji: idle, breathing.
    idle = {"body": keys(0, dict(y=0, scaleX=1, scaleY=1), 18, dict(y=3, scaleX=0.98, scaleY=1.04),
                         36, dict(y=0, scaleX=1, scaleY=1)),
            "armL": keys(0, dict(rotation=0), 18, dict(rotation=-7), 36, dict(rotation=0)),
            "armR": keys(0, dict(rotation=0), 18, dict(rotation=7), 36, dict(rotation=0)),
            "top": keys(0, dict(rotation=0), 18, dict(rotation=5), 36, dict(rotation=0))}
    idle.update(each(eyes, lambda n: keys(0, dict(scaleY=1), 28, dict(scaleY=1), 30, dict(scaleY=0.15),
                                          32, dict(scaleY=1), 36, dict(scaleY=1))))
    a.movement("daiji", 36, True, idle)

    # daiji2: a look around after being hurt (plays once, then back to daiji).
    look = {"body": keys(0, dict(x=0, rotation=0), 8, dict(x=-4, rotation=-4), 20, dict(x=4, rotation=4),
                         30, dict(x=0, rotation=0)),
            "armL": keys(0, dict(rotation=0), 10, dict(rotation=-15), 30, dict(rotation=0)),
            "armR": keys(0, dict(rotation=0), 20, dict(rotation=15), 30, dict(rotation=0)),
            "top": keys(0, dict(rotation=0), 8, dict(rotation=-8), 20, dict(rotation=8), 30, dict(rotation=0))}
    look.update(each(eyes, lambda n: keys(0, dict(x=0), 8, dict(x=-3), 20, dict(x=3), 30, dict(x=0))))
    a.movement("daiji2", 30, False, look)

    # gongji1: wind up, then lunge with both arms forward.
    lunge = {"body": keys(0, dict(y=0, scaleX=1, scaleY=1), 8, dict(y=6, scaleX=0.94, scaleY=1.08),
                          12, dict(y=-10, scaleX=1.14, scaleY=0.9), 18, dict(y=-4, scaleX=1.08, scaleY=0.95),
                          28, dict(y=0, scaleX=1, scaleY=1)),
             "armL": keys(0, dict(rotation=0), 8, dict(rotation=60), 12, dict(rotation=-110),
                          18, dict(rotation=-95), 28, dict(rotation=0)),
             "armR": keys(0, dict(rotation=0), 8, dict(rotation=-60), 12, dict(rotation=110),
                          18, dict(rotation=95), 28, dict(rotation=0)),
             "top": keys(0, dict(rotation=0), 8, dict(rotation=-12), 12, dict(rotation=14), 28, dict(rotation=0))}
    lunge.update(each(brows, lambda n: keys(0, dict(rotation=0, y=0), 8, dict(rotation=-side_of(n) * 12, y=-3),
                                            24, dict(rotation=-side_of(n) * 12, y=-3), 28, dict(rotation=0, y=0))))
    lunge.update(each(mouths, lambda n: keys(0, dict(scaleY=1, scaleX=1), 10, dict(scaleY=1.9, scaleX=1.15),
                                             20, dict(scaleY=1.7, scaleX=1.1), 28, dict(scaleY=1, scaleX=1))))
    a.movement("gongji1", 28, False, lunge)

    # gongji2: a jump and a slam.
    slam = {"body": keys(0, dict(y=0, scaleX=1, scaleY=1), 6, dict(y=-6, scaleX=1.1, scaleY=0.88),
                         14, dict(y=34, scaleX=0.92, scaleY=1.1), 20, dict(y=-8, scaleX=1.2, scaleY=0.82),
                         26, dict(y=2, scaleX=0.97, scaleY=1.04), 32, dict(y=0, scaleX=1, scaleY=1)),
            "armL": keys(0, dict(rotation=0), 14, dict(rotation=150), 20, dict(rotation=20), 32, dict(rotation=0)),
            "armR": keys(0, dict(rotation=0), 14, dict(rotation=-150), 20, dict(rotation=-20), 32, dict(rotation=0)),
            "footL": keys(0, dict(rotation=0), 14, dict(rotation=-25), 20, dict(rotation=0)),
            "footR": keys(0, dict(rotation=0), 14, dict(rotation=25), 20, dict(rotation=0)),
            "top": keys(0, dict(rotation=0, y=0), 14, dict(rotation=0, y=-4), 20, dict(rotation=0, y=8),
                        26, dict(rotation=0, y=0))}
    slam.update(each(mouths, lambda n: keys(0, dict(scaleY=1), 14, dict(scaleY=2.0), 20, dict(scaleY=0.6),
                                            32, dict(scaleY=1))))
    slam.update(each(brows, lambda n: keys(0, dict(rotation=0), 6, dict(rotation=-side_of(n) * 16),
                                           26, dict(rotation=-side_of(n) * 16), 32, dict(rotation=0))))
    a.movement("gongji2", 32, False, slam)

    # shoushang: a flinch, eyes squeezed shut.
    hurt = {"body": keys(0, dict(x=0, rotation=0, scaleX=1, scaleY=1), 3, dict(x=-8, rotation=-9, scaleX=1.08, scaleY=0.9),
                         8, dict(x=3, rotation=4, scaleX=0.97, scaleY=1.03), 14, dict(x=0, rotation=0, scaleX=1, scaleY=1)),
            "armL": keys(0, dict(rotation=0), 3, dict(rotation=40), 14, dict(rotation=0)),
            "armR": keys(0, dict(rotation=0), 3, dict(rotation=-40), 14, dict(rotation=0)),
            "top": keys(0, dict(rotation=0), 3, dict(rotation=-15), 8, dict(rotation=8), 14, dict(rotation=0))}
    hurt.update(each(eyes, lambda n: keys(0, dict(scaleY=1, scaleX=1), 2, dict(scaleY=0.12, scaleX=1.2),
                                          10, dict(scaleY=0.12, scaleX=1.2), 14, dict(scaleY=1, scaleX=1))))
    hurt.update(each(mouths, lambda n: keys(0, dict(scaleY=1, scaleX=1), 2, dict(scaleY=0.5, scaleX=0.7),
                                            10, dict(scaleY=0.5, scaleX=0.7), 14, dict(scaleY=1, scaleX=1))))
    a.movement("shoushang", 14, False, hurt)

    # siwang: falls apart; the pieces fly off and fade.
    die = {"body": keys(0, dict(y=0, rotation=0, scaleX=1, scaleY=1, opacity=255), 6, dict(y=8, rotation=-6, scaleX=1.1, scaleY=1.1, opacity=255),
                        24, dict(y=-60, rotation=25, scaleX=0.8, scaleY=0.6, opacity=140), 36, dict(y=-110, rotation=40, scaleX=0.6, scaleY=0.4, opacity=0)),
           "armL": keys(0, dict(x=0, y=0, rotation=0, opacity=255), 24, dict(x=-90, y=-40, rotation=-200, opacity=180),
                        36, dict(x=-130, y=-120, rotation=-300, opacity=0)),
           "armR": keys(0, dict(x=0, y=0, rotation=0, opacity=255), 24, dict(x=90, y=-30, rotation=200, opacity=180),
                        36, dict(x=130, y=-110, rotation=300, opacity=0)),
           "footL": keys(0, dict(x=0, y=0, opacity=255), 36, dict(x=-50, y=-90, opacity=0)),
           "footR": keys(0, dict(x=0, y=0, opacity=255), 36, dict(x=50, y=-90, opacity=0)),
           "top": keys(0, dict(x=0, y=0, rotation=0, opacity=255), 20, dict(x=30, y=90, rotation=160, opacity=200),
                       36, dict(x=50, y=140, rotation=280, opacity=0))}
    die.update(each(eyes, lambda n: keys(0, dict(scaleY=1, rotation=0, opacity=255), 4, dict(scaleY=0.15, rotation=45),
                                         24, dict(opacity=140), 36, dict(opacity=0))))
    die.update(each(mouths, lambda n: keys(0, dict(scaleY=1, opacity=255), 6, dict(scaleY=1.6), 24, dict(opacity=140),
                                           36, dict(scaleY=0.4, opacity=0))))
    die.update(each(brows, lambda n: keys(0, dict(opacity=255), 24, dict(opacity=140), 36, dict(opacity=0))))
    a.movement("siwang", 36, False, die)
    return a


# Anchor points the fight gives each boss armature (fractions of its box).
BOSS_ANCHORS = [(0.55, 0.3), (0.5, 0.5), (0.5, 0.3), (0.5, 0.5)]


def setup_box(a):
    """Box (x0, y0, x1, y1) of every bone's picture in the setup pose, design points."""
    world = pose(a, None, 0)
    xs, ys = [], []
    for b in a.bones:
        if not b["frame"]:
            continue
        im = a.frames[b["frame"]]
        m, _ = world[b["name"]]
        w, h = im.width / PX, im.height / PX
        pu, pv = b["pivotX"] * w, b["pivotY"] * h
        for u, v in ((-pu, -pv), (w - pu, -pv), (-pu, h - pv), (w - pu, h - pv)):
            xs.append(m[0] * u + m[1] * v + m[2])
            ys.append(m[3] * u + m[4] * v + m[5])
    return min(xs), min(ys), max(xs), max(ys)


def fit_anchor(a, anchor):
    """Widens the root bone's picture with a transparent margin until the armature's origin sits
    at `anchor` (fractions) of its setup box: the fight places that point of the box on the
    boss's position, where its hit circles are."""
    x0, y0, x1, y1 = setup_box(a)
    ax, ay = anchor
    w = max(-x0 / ax, x1 / (1 - ax))
    h = max(-y0 / ay, y1 / (1 - ay))
    nx0, ny0, nx1, ny1 = -ax * w, -ay * h, (1 - ax) * w, (1 - ay) * h
    root = a.bones[0]
    old = a.frames.pop(root["frame"])
    ow, oh = old.width / PX, old.height / PX
    left = root["x"] - root["pivotX"] * ow
    top = root["y"] + (1 - root["pivotY"]) * oh
    big = Image.new("RGBA", (int(round((nx1 - nx0) * PX)), int(round((ny1 - ny0) * PX))), (0, 0, 0, 0))
    big.paste(old, (int(round((left - nx0) * PX)), int(round((ny1 - top) * PX))))
    a.frames[root["frame"]] = big
    root["pivotX"] = (root["x"] - nx0) / (nx1 - nx0)
    root["pivotY"] = (root["y"] - ny0) / (ny1 - ny0)


def top_place(mid, circ, bcx, bcy):
    x, y, r = max(circ, key=lambda c: c[1] + c[2])
    if mid == 20:
        return 0 - bcx, max(y + r for _, y, r in circ) - bcy - 4
    return x - bcx + (r * 0.2 if mid == 17 else 0), y + r - bcy - 6


def top_piece(mid, circ, bw):
    if mid == 17:               # a vine leaf and a curl
        p = canvas(90, 70)
        _stem(p, [(p.w * 0.5, p.h * 0.95), (p.w * 0.45, p.h * 0.55), (p.w * 0.55, p.h * 0.25)], 9)
        _leaf(p, p.w * 0.5, p.h * 0.55, 80, 24, -25, (90, 180, 60))
        _leaf(p, p.w * 0.45, p.h * 0.6, 70, 20, -150, (70, 160, 50))
    elif mid == 18:             # the pear's stem and leaf
        p = canvas(70, 80)
        _stem(p, [(p.w * 0.45, p.h * 0.95), (p.w * 0.5, p.h * 0.45), (p.w * 0.62, p.h * 0.15)], 12)
        _leaf(p, p.w * 0.52, p.h * 0.45, 70, 22, -35, (80, 180, 50))
    elif mid == 19:             # a golden crown
        p = canvas(90, 60)
        pts = [(p.w * 0.08, p.h * 0.95), (p.w * 0.08, p.h * 0.4), (p.w * 0.28, p.h * 0.65), (p.w * 0.5, p.h * 0.1),
               (p.w * 0.72, p.h * 0.65), (p.w * 0.92, p.h * 0.4), (p.w * 0.92, p.h * 0.95)]
        m = p.poly(pts)
        p.outlined(m, p.vgrad((255, 240, 120), (220, 140, 20)), (110, 60, 0), 3)
        for gx, col in ((0.28, (230, 40, 60)), (0.5, (60, 160, 255)), (0.72, (60, 200, 90))):
            p.outlined(p.ellipse(p.w * gx, p.h * 0.78, 9, 9), col, (90, 30, 0), 1.5)
        p.gloss(m, 0.4)
    else:                       # the cherries' stems meeting under a leaf
        (ax, ay, ar), (bx, by, br) = circ
        span = abs(ax - bx) + 10
        p = canvas(span + 40, 110)
        mid_x = p.w / 2
        for x in (ax, bx):
            X = mid_x + (x - (ax + bx) / 2) * PX
            _stem(p, [(X, p.h * 0.98), (X + (mid_x - X) * 0.3, p.h * 0.55), (mid_x, p.h * 0.08)], 8, (110, 150, 50))
        _leaf(p, mid_x, p.h * 0.1, 80, 22, -15, (80, 180, 50))
    return p.final()


def grape_texture(skin):
    def draw(p, m, px):
        inner = p.grow(m, -10)
        bb = inner.getbbox()
        step = 34
        for row, Y in enumerate(range(bb[1] // p.ss, bb[3] // p.ss, step)):
            for X in range(bb[0] // p.ss + (row % 2) * step // 2, bb[2] // p.ss, step):
                g = p.ellipse(X, Y, 18)
                p.fill(p.inter(p.grow(g, 1.5), inner), darken(skin, 0.5), 0.8)
                p.fill(p.inter(g, inner), p.radial(lighten(skin, 0.5), darken(skin, 0.2), X - 6, Y - 7, 24))
    return draw


def pear_texture(skin):
    def draw(p, m, px):
        blush = p.blur(p.ellipse(p.w * 0.68, p.h * 0.62, p.w * 0.2, p.h * 0.18), 14)
        p.fill(p.inter(blush, m), (240, 140, 60), 0.5)
        dots = p.mask()
        for i in range(40):
            X = p.w * (0.15 + 0.7 * ((i * 37) % 41) / 41)
            Y = p.h * (0.12 + 0.8 * ((i * 53) % 43) / 43)
            p.ellipse(X, Y, 2.2, mask=dots)
        p.fill(p.inter(dots, p.grow(m, -6)), darken(skin, 0.4), 0.6)
    return draw


def durian_texture(skin):
    def draw(p, m, px):
        spikes = p.mask()
        for i in range(90):
            X = p.w * (0.08 + 0.84 * ((i * 37) % 89) / 89)
            Y = p.h * (0.08 + 0.84 * ((i * 61) % 83) / 83)
            p.poly(star_pts(X, Y, 9, 3.5, 3, (i * 47) % 120), mask=spikes)
        p.fill(p.inter(spikes, p.grow(m, -4)), darken(skin, 0.35), 0.7)
        rim = p.minus(p.poly(star_pts(p.w / 2, p.h / 2, p.w * 0.5, p.w * 0.46, 30, -90)), p.grow(m, -2))
        p.fill(p.inter(rim, p.grow(m, 4)), darken(skin, 0.2))
    return draw


def cherry_texture(skin):
    def draw(p, m, px):
        split = p.mask()
        ImageDraw.Draw(split).line((p.size[0] * 0.47, 0, p.size[0] * 0.5, p.size[1]), fill=255, width=8 * SS)
        p.fill(p.inter(p.blur(split, 4), p.grow(m, -8)), darken(skin, 0.45), 0.6)
    return draw


# ---- blasts -------------------------------------------------------------------------------------

def fireball(r, core=(255, 255, 220), mid_col=(255, 190, 40), rim=(240, 70, 20), points=14):
    p = canvas(2.4 * r, 2.4 * r)
    c = p.w / 2
    R = r * PX
    flames = p.smooth(p.poly(star_pts(c, c, R, R * 0.72, points, -90)), 3)
    p.fill(p.blur(flames, 4), rim, 0.9)
    p.fill(flames, p.stops([(0, core + (255,)), (0.45, mid_col + (255,)), (1, rim + (255,))], c, c, R))
    return p.final()


def ring(r, color=(255, 230, 150), width=0.12):
    p = canvas(2.2 * r, 2.2 * r)
    c = p.w / 2
    R = r * PX
    m = p.minus(p.ellipse(c, c, R), p.ellipse(c, c, R * (1 - width)))
    p.fill(p.blur(m, 2), color, 0.9)
    p.fill(m, lighten(color, 0.5), 0.8)
    return p.final()


def flash(r):
    p = canvas(2.2 * r, 2.2 * r)
    c = p.w / 2
    p.fill(p.ellipse(c, c, r * PX), p.radial((255, 255, 255, 255), (255, 250, 200, 0), c, c, r * PX))
    rays = p.poly(star_pts(c, c, r * PX, r * PX * 0.25, 8, -90))
    p.fill(p.blur(rays, 2), (255, 255, 230), 0.8)
    return p.final()


def smoke(r, color=(90, 80, 80)):
    p = canvas(2.3 * r, 2.3 * r)
    c = p.w / 2
    R = r * PX
    m = p.mask()
    for i in range(6):
        a = i * math.pi / 3
        p.ellipse(c + R * 0.45 * math.cos(a), c + R * 0.4 * math.sin(a), R * 0.55, mask=m)
    p.ellipse(c, c, R * 0.6, mask=m)
    p.fill(p.blur(m, 3), p.radial(lighten(color, 0.4) + (230,), color + (160,), c - R * 0.3, c - R * 0.3, R * 1.3))
    return p.final()


def shard(size, color=(60, 60, 70)):
    p = canvas(size * 1.4, size * 1.4)
    c = p.w / 2
    s = size * PX / 2
    m = p.poly([(c - s, c - s * 0.3), (c - s * 0.1, c - s), (c + s, c - s * 0.2), (c + s * 0.3, c + s)])
    p.outlined(m, p.linear(lighten(color, 0.4), color, (c - s, c - s), (c + s, c + s)), (10, 10, 14), 1.5, False)
    return p.final()


def spark(r):
    p = canvas(2.2 * r, 2.2 * r)
    c = p.w / 2
    p.fill(p.blur(p.ellipse(c, c, r * PX * 0.7), 3), (255, 170, 30), 0.9)
    p.fill(p.poly(star_pts(c, c, r * PX, r * PX * 0.35, 6, -90)), (255, 250, 200))
    return p.final()


def blast(name, path, size, debris, rings, seconds):
    """An explosion whose setup pose is the blast at its height (so that blending into it from
    nothing still shows a blast); "explode" runs it out: flash, fireball, shock ring, flying
    shards and rising smoke, all fading."""
    a = Armature(name)
    a.name_path = path
    frames = int(round(seconds * FPS))
    a.bone("root")
    a.bone("smoke", smoke(size * 0.7), "root", 0, size * 0.1, 0)
    a.bone("fire", fireball(size * 0.8), "root", 0, 0, 2)
    a.bone("flash", flash(size * 0.9), "root", 0, 0, 4)
    for i in range(rings):
        a.bone(f"ring{i}", ring(size * (0.9 + 0.3 * i)), "root", 0, 0, 3, scale=(0.6, 0.6))
    for i in range(debris):
        a.bone(f"shard{i}", shard(size * 0.16 + (i % 3) * 3), "root", 0, 0, 1, rotation=i * 47)
    run = {"flash": keys(0, dict(scaleX=1, scaleY=1, opacity=255), frames * 0.25, dict(scaleX=1.6, scaleY=1.6, opacity=0)),
           "fire": keys(0, dict(scaleX=1, scaleY=1, opacity=255, rotation=0), frames * 0.4, dict(scaleX=1.35, scaleY=1.35, opacity=200, rotation=20),
                        frames * 0.75, dict(scaleX=1.5, scaleY=1.5, opacity=0, rotation=35)),
           "smoke": keys(0, dict(y=0, scaleX=0.8, scaleY=0.8, opacity=200), frames * 0.5, dict(y=size * 0.3, scaleX=1.3, scaleY=1.3, opacity=160),
                         frames, dict(y=size * 0.7, scaleX=1.7, scaleY=1.7, opacity=0))}
    for i in range(rings):
        run[f"ring{i}"] = keys(0, dict(scaleX=1, scaleY=1, opacity=255), frames * (0.4 + 0.15 * i),
                               dict(scaleX=2.6 + i, scaleY=2.6 + i, opacity=0))
    for i in range(debris):
        ang = 2 * math.pi * i / debris + 0.3
        dist = size * (1.5 + 0.4 * (i % 3))
        run[f"shard{i}"] = keys(0, dict(x=0, y=0, rotation=0, opacity=255),
                                frames * 0.45, dict(x=dist * 0.8 * math.cos(ang), y=dist * 0.8 * math.sin(ang) + size * 0.2,
                                                    rotation=(i % 2 * 2 - 1) * 240, opacity=230),
                                frames * 0.8, dict(x=dist * math.cos(ang), y=dist * math.sin(ang) - size * 0.3,
                                                   rotation=(i % 2 * 2 - 1) * 400, opacity=0))
    for track in run.values():
        track[:] = [(int(round(f)), v) for f, v in track]
    return a, run, frames


def bomb0():
    a, run, frames = blast("bomb0", "monsters/bomb0", 42, 6, 1, 1.0)
    # Movement 0 "ranshao": the blast's first flicker, held (a bomb that has gone off).
    a.movement("ranshao", 12, True, {
        "fire": keys(0, dict(scaleX=0.9, scaleY=0.9), 6, dict(scaleX=1.05, scaleY=1.05), 12, dict(scaleX=0.9, scaleY=0.9)),
        "flash": keys(0, dict(opacity=200), 6, dict(opacity=255), 12, dict(opacity=200))})
    # Movement 1 "baozha": the explosion shown when a bomb is cut.
    a.movement("baozha", frames, False, run)
    return a


def bomb1():
    a, run, frames = blast("bomb1", "monsters/bomb1", 110, 10, 2, 2.0)
    a.movement("baozha", frames, False, run)
    return a


# ---- the dragon -----------------------------------------------------------------------------------

RED, GOLD = (230, 50, 40), (255, 200, 50)
SEGMENTS = 7
SEG_GAP = 44


def dragon_head():
    p = canvas(130, 100)
    w, h = p.w, p.h
    head = p.smooth(p.union(p.ellipse(w * 0.42, h * 0.55, w * 0.3, h * 0.3),
                            p.poly([(w * 0.5, h * 0.35), (w * 0.98, h * 0.5), (w * 0.95, h * 0.72), (w * 0.5, h * 0.8)])), 4)
    jaw = p.smooth(p.poly([(w * 0.45, h * 0.7), (w * 0.92, h * 0.75), (w * 0.85, h * 0.9), (w * 0.45, h * 0.88)]), 3)
    horns = p.union(p.line([(w * 0.35, h * 0.35), (w * 0.12, h * 0.06)], 9), p.line([(w * 0.45, h * 0.32), (w * 0.32, h * 0.02)], 8))
    p.outlined(horns, p.vgrad((255, 250, 200), GOLD), (120, 70, 0), 2.5)
    p.outlined(jaw, p.vgrad(lighten(RED, 0.2), darken(RED, 0.3)), (90, 10, 10), 3)
    p.outlined(head, p.radial(lighten(RED, 0.35), darken(RED, 0.25), w * 0.4, h * 0.45, w * 0.5), (90, 10, 10), 3)
    p.fill(p.inter(p.ellipse(w * 0.4, h * 0.6, w * 0.22, h * 0.1), head), GOLD, 0.8)
    e = p.ellipse(w * 0.55, h * 0.48, 11, 8)
    p.fill(p.grow(e, 2), (60, 0, 0))
    p.fill(e, (255, 240, 90))
    p.fill(p.ellipse(w * 0.57, h * 0.48, 3, 7), (30, 0, 0))
    whisker = p.line([(w * 0.9, h * 0.62), (w * 0.98, h * 0.3), (w * 0.85, h * 0.08)], 4)
    p.fill(whisker, GOLD)
    mane = p.mask()
    for i in range(6):
        p.poly(star_pts(w * 0.2, h * (0.45 + 0.07 * i), 20, 8, 3, 180 + i * 10), mask=mane)
    p.fill(p.grow(mane, 1.5), (120, 70, 0))
    p.fill(mane, GOLD)
    p.gloss(head, 0.35)
    return p.final()


def dragon_segment(k):
    r = 36 - k * 2.6
    p = canvas(2 * r + 24, 2 * r + 30)
    c, cy = p.w / 2, p.h / 2 + 4
    R = r * PX
    fin = p.poly(star_pts(c, cy - R * 0.9, R * 0.7, R * 0.3, 3, -90))
    p.outlined(fin, p.vgrad((255, 250, 200), GOLD), (120, 70, 0), 2)
    m = p.ellipse(c, cy, R * 1.05, R)
    p.outlined(m, p.radial(lighten(RED, 0.35), darken(RED, 0.3), c - R * 0.3, cy - R * 0.4, R * 1.4), (90, 10, 10), 3)
    belly = p.inter(p.ellipse(c, cy + R * 0.55, R * 0.9, R * 0.5), m)
    p.fill(belly, p.vgrad((255, 240, 160), GOLD, cy, cy + R))
    scales = p.mask()
    for i in range(3):
        p.ellipse(c + (i - 1) * R * 0.5, cy - R * 0.15, R * 0.22, R * 0.18, mask=scales)
    p.fill(p.inter(scales, m), darken(RED, 0.2), 0.6)
    p.gloss(m, 0.3)
    return p.final()


def dragon_tail():
    p = canvas(80, 60)
    w, h = p.w, p.h
    m = p.smooth(p.poly([(w * 0.95, h * 0.35), (w * 0.95, h * 0.65), (w * 0.35, h * 0.58), (w * 0.05, h * 0.2),
                         (w * 0.2, h * 0.5), (w * 0.05, h * 0.85), (w * 0.4, h * 0.7)]), 2)
    p.outlined(m, p.linear(GOLD, RED, (0, 0), (w, 0)), (110, 30, 0), 2.5)
    return p.final()


def dragon_claw():
    p = canvas(40, 40)
    w, h = p.w, p.h
    leg = p.line([(w * 0.5, h * 0.1), (w * 0.5, h * 0.7)], 12)
    p.outlined(leg, RED, (90, 10, 10), 2)
    for dx in (-0.22, 0, 0.22):
        p.outlined(p.line([(w * 0.5, h * 0.72), (w * (0.5 + dx), h * 0.95)], 5), (255, 250, 220), (90, 60, 0), 1.5, False)
    return p.final(), (0.5, 0.9)


def dragon():
    """The dragon "long": a root carrying head, body segments, two claws and a tail; the head bone
    is "long-longtou". long0 coils on the spot, long1 flies across the screen from the left (it is
    played at x = -300 at a scale of 0.3), long2 rears up and roars."""
    a = Armature("long")
    a.name_path = "fight/starEffect/long"
    a.bone("long-root")
    a.bone("long-longtou", dragon_head(), "long-root", 16, 4, 10, (0.3, 0.45))
    for k in range(SEGMENTS):
        a.bone(f"long-shenti{k}", dragon_segment(k), "long-root", -SEG_GAP * (k + 1) + 10, 0, 9 - k)
    a.bone("long-weiba", dragon_tail(), "long-root", -SEG_GAP * (SEGMENTS + 1) + 4, 0, 1, (0.92, 0.5))
    claw, cp = dragon_claw()
    for i, k in enumerate((1, 4)):
        a.bone(f"long-zhua{i}", claw, f"long-shenti{k}", 0, -22, 0, cp)
    parts = ["long-longtou"] + [f"long-shenti{k}" for k in range(SEGMENTS)] + ["long-weiba"]

    def wave(frames, amp, cycles, lag, extra=None):
        tracks = {}
        for i, bone in enumerate(parts):
            ks = []
            for f in range(0, frames + 1, 4):
                ph = 2 * math.pi * (cycles * f / frames) - lag * i
                v = dict(y=amp * math.sin(ph), rotation=-amp * 0.35 * math.cos(ph))
                if extra:
                    v.update(extra(bone, f))
                ks += [f, v]
            tracks[bone] = keys(*ks)
        return tracks

    a.movement("long0", 48, True, wave(48, 14, 1, 0.7))
    fly = wave(60, 40, 2, 0.6)
    fly["long-root"] = keys(0, dict(x=0, y=0, scaleX=1, scaleY=1), 30, dict(x=1900, y=220, scaleX=1.1, scaleY=1.1),
                            60, dict(x=3800, y=80, scaleX=1, scaleY=1))
    fly["long-zhua0"] = keys(0, dict(rotation=0), 15, dict(rotation=40), 30, dict(rotation=-30), 45, dict(rotation=40), 60, dict(rotation=0))
    fly["long-zhua1"] = keys(0, dict(rotation=0), 15, dict(rotation=-40), 30, dict(rotation=30), 45, dict(rotation=-40), 60, dict(rotation=0))
    a.movement("long1", 60, False, fly)
    roar = wave(36, 18, 1, 0.8)
    roar["long-root"] = keys(0, dict(rotation=0, scaleX=1, scaleY=1), 10, dict(rotation=-25, scaleX=1.15, scaleY=1.15),
                             26, dict(rotation=-25, scaleX=1.15, scaleY=1.15), 36, dict(rotation=0, scaleX=1, scaleY=1))
    roar["long-longtou"] = keys(0, dict(scaleX=1, scaleY=1), 10, dict(scaleX=1.25, scaleY=1.25), 26, dict(scaleX=1.25, scaleY=1.25),
                                36, dict(scaleX=1, scaleY=1))
    a.movement("long2", 36, False, roar)
    return a


# ---- the main menu's girl ---------------------------------------------------------------------------

SKIN, HAIR, DRESS = (255, 218, 190), (120, 60, 30), (255, 110, 150)


def girl_body():
    p = canvas(120, 150)
    w, h = p.w, p.h
    dress = p.smooth(p.poly([(w * 0.38, h * 0.05), (w * 0.62, h * 0.05), (w * 0.7, h * 0.45), (w * 0.95, h * 0.88),
                             (w * 0.05, h * 0.88), (w * 0.3, h * 0.45)]), 4)
    legs = p.union(p.line([(w * 0.4, h * 0.8), (w * 0.38, h * 0.97)], 16), p.line([(w * 0.6, h * 0.8), (w * 0.62, h * 0.97)], 16))
    p.outlined(legs, SKIN, (120, 60, 40), 2.5)
    shoes = p.union(p.ellipse(w * 0.36, h * 0.975, 15, 7), p.ellipse(w * 0.64, h * 0.975, 15, 7))
    p.outlined(shoes, (200, 40, 80), (80, 10, 30), 2)
    p.outlined(dress, p.vgrad(lighten(DRESS, 0.3), darken(DRESS, 0.15)), (120, 30, 60), 3)
    belt = p.inter(p.rrect(0, h * 0.4, w, h * 0.46, 2), dress)
    p.fill(belt, (255, 230, 120))
    hem = p.inter(p.minus(dress, p.grow(p.half_plane_y(h * 0.82), 0)), dress)
    p.fill(hem, (255, 255, 255), 0.85)
    p.gloss(dress, 0.3)
    return p.final()


def girl_head():
    p = canvas(110, 110)
    w, h = p.w, p.h
    face = p.ellipse(w * 0.5, h * 0.55, w * 0.3, h * 0.32)
    p.outlined(face, p.radial(lighten(SKIN, 0.3), darken(SKIN, 0.08), w * 0.42, h * 0.45, w * 0.4), (120, 60, 40), 2.5)
    fringe = p.inter(p.union(p.ellipse(w * 0.5, h * 0.3, w * 0.33, h * 0.22), p.ellipse(w * 0.3, h * 0.42, w * 0.12, h * 0.2)),
                     p.half_plane_y(h * 0.5))
    p.outlined(fringe, p.vgrad(lighten(HAIR, 0.3), HAIR), darken(HAIR, 0.5), 2.5, False)
    for x in (0.38, 0.62):
        p.fill(p.blur(p.ellipse(w * x, h * 0.7, 10, 6), 2), (255, 130, 140), 0.6)
    p.fill(p.line([(w * 0.45, h * 0.75), (w * 0.5, h * 0.78), (w * 0.55, h * 0.75)], 3), (160, 50, 60))
    bow = p.union(p.poly(star_pts(w * 0.78, h * 0.22, 22, 8, 2, 0)), p.ellipse(w * 0.78, h * 0.22, 7))
    p.outlined(bow, (255, 80, 120), (120, 20, 50), 2)
    return p.final()


def girl_hair():
    p = canvas(120, 130)
    w, h = p.w, p.h
    m = p.smooth(p.union(p.ellipse(w * 0.5, h * 0.35, w * 0.38, h * 0.3),
                         p.poly([(w * 0.14, h * 0.35), (w * 0.86, h * 0.35), (w * 0.8, h * 0.95), (w * 0.5, h * 0.85),
                                 (w * 0.2, h * 0.95)])), 5)
    p.outlined(m, p.vgrad(lighten(HAIR, 0.25), darken(HAIR, 0.15)), darken(HAIR, 0.5), 3)
    return p.final()


def girl_eye():
    p = canvas(16, 18)
    w, h = p.w, p.h
    e = p.ellipse(w / 2, h / 2, w * 0.32, h * 0.4)
    p.fill(p.grow(e, 1.5), (40, 20, 20))
    p.fill(e, p.vgrad((90, 60, 160), (40, 20, 80)))
    p.fill(p.ellipse(w * 0.42, h * 0.38, w * 0.1), (255, 255, 255))
    return p.final()


def girl_arm(knife):
    p = canvas(40, 80 if knife else 60)
    w, h = p.w, p.h
    arm = p.line([(w * 0.5, h * 0.06), (w * 0.5, h * (0.55 if knife else 0.8))], 13)
    p.outlined(arm, SKIN, (120, 60, 40), 2.5)
    sleeve = p.ellipse(w * 0.5, h * 0.08, 15, 13)
    p.outlined(sleeve, lighten(DRESS, 0.2), (120, 30, 60), 2)
    if knife:
        blade = p.poly([(w * 0.42, h * 0.55), (w * 0.58, h * 0.55), (w * 0.56, h * 0.98), (w * 0.5, h * 1.0), (w * 0.44, h * 0.6)])
        p.outlined(blade, p.linear((255, 255, 255), (160, 200, 230), (w * 0.4, 0), (w * 0.6, 0)), (40, 60, 90), 1.8)
        p.fill(p.rrect(w * 0.3, h * 0.52, w * 0.7, h * 0.57, 2), (255, 200, 60))
    return p.final(), (0.5, 1 - 0.08)


def girl():
    """The main menu's girl "girl": a blade in her right hand; movement 0 "daiji" breathes, sways
    her hair, blinks and lifts the blade a little."""
    a = Armature("girl")
    a.name_path = "main/girl"
    a.bone("body", girl_body(), "", 0, -30, 2)
    a.bone("hairBack", girl_hair(), "body", 0, 70, 0, (0.5, 0.75))
    a.bone("head", girl_head(), "body", 0, 62, 4, (0.5, 0.12))
    for side, nm in ((-1, "L"), (1, "R")):
        a.bone(f"eye{nm}", girl_eye(), "head", side * 11, 32, 5)
    arm, pv = girl_arm(False)
    knife, kp = girl_arm(True)
    a.bone("armL", arm, "body", -26, 70, 1, pv, rotation=12)
    a.bone("armR", knife, "body", 26, 70, 3, kp, rotation=-20)
    a.movement("daiji", 48, True, {
        "body": keys(0, dict(scaleY=1, scaleX=1), 24, dict(scaleY=1.025, scaleX=0.99), 48, dict(scaleY=1, scaleX=1)),
        "head": keys(0, dict(rotation=0, y=0), 24, dict(rotation=3, y=1.5), 48, dict(rotation=0, y=0)),
        "hairBack": keys(0, dict(rotation=0), 24, dict(rotation=-4), 48, dict(rotation=0)),
        "armL": keys(0, dict(rotation=0), 24, dict(rotation=5), 48, dict(rotation=0)),
        "armR": keys(0, dict(rotation=0), 20, dict(rotation=-18), 30, dict(rotation=-18), 48, dict(rotation=0)),
        "eyeL": keys(0, dict(scaleY=1), 36, dict(scaleY=1), 38, dict(scaleY=0.1), 40, dict(scaleY=1)),
        "eyeR": keys(0, dict(scaleY=1), 36, dict(scaleY=1), 38, dict(scaleY=0.1), 40, dict(scaleY=1)),
    })
    return a


# ---- posing (for the preview sheet and the generator's own checks) -------------------------------

ATTRS = ("x", "y", "rotation", "scaleX", "scaleY", "opacity")


def track_values(track, frame):
    """The values a track gives at `frame`: each attribute from its keys (a key that leaves it out
    keeps the previous key's value), linear between keys, held after the last."""
    filled, last = [], {}
    for f, v in track:
        last = dict(last, **v)
        filled.append((f, last))
    out = {}
    for attr in ATTRS:
        pts = [(f, v[attr]) for f, v in filled if attr in v]
        if not pts:
            continue
        if frame <= pts[0][0]:
            out[attr] = pts[0][1]
        elif frame >= pts[-1][0]:
            out[attr] = pts[-1][1]
        else:
            for (f0, v0), (f1, v1) in zip(pts, pts[1:]):
                if f0 <= frame <= f1:
                    out[attr] = v0 + (v1 - v0) * (frame - f0) / max(1, f1 - f0)
                    break
    return out


def pose(a, movement, frame):
    """World transform (a 2 x 3 matrix, y up, design points) and opacity of every bone."""
    tracks = {} if movement is None else a.movements[movement][3]
    world = {}
    for b in a.bones:
        v = track_values(tracks.get(b["name"], []), frame)
        x, y = b["x"] + v.get("x", 0), b["y"] + v.get("y", 0)
        rot = math.radians(-(b["rotation"] + v.get("rotation", 0)))
        sx, sy = b["scaleX"] * v.get("scaleX", 1), b["scaleY"] * v.get("scaleY", 1)
        c, s = math.cos(rot), math.sin(rot)
        local = (c * sx, -s * sy, x, s * sx, c * sy, y)
        if b["parent"]:
            pm, _ = world[b["parent"]]
            local = compose(pm, local)
        world[b["name"]] = (local, v.get("opacity", 255))
    return world


def compose(m, n):
    a, b, c, d, e, f = m
    g, h, i, j, k, l_ = n
    return (a * g + b * j, a * h + b * k, a * i + b * l_ + c, d * g + e * j, d * h + e * k, d * i + e * l_ + f)


def render(a, movement, frame, size, origin, zoom=1.0):
    """The armature drawn at `frame` of a movement on a size (px) canvas, its origin at `origin`
    (px, y down), zoom times its picture size."""
    out = Image.new("RGBA", size, (0, 0, 0, 0))
    world = pose(a, movement, frame)
    for b in sorted(a.bones, key=lambda b: b["z"]):
        if not b["frame"]:
            continue
        im = a.frames[b["frame"]]
        m, opacity = world[b["name"]]
        if opacity <= 0:
            continue
        pu, pv = b["pivotX"] * im.width, (1 - b["pivotY"]) * im.height
        # picture px -> local design points -> world -> output px
        k = zoom * PX
        to_local = (1 / PX, 0, -pu / PX, 0, -1 / PX, pv / PX)
        to_out = (k, 0, origin[0], 0, -k, origin[1])
        full = compose(to_out, compose(m, to_local))
        inv = invert(full)
        layer = im.convert("RGBa").transform(size, Image.AFFINE, inv, resample=Image.BILINEAR).convert("RGBA")
        if opacity < 255:
            layer.putalpha(layer.getchannel("A").point(lambda v: int(v * opacity / 255)))
        out.alpha_composite(layer)
    return out


def invert(m):
    a, b, c, d, e, f = m
    det = a * e - b * d
    ia, ib, id_, ie = e / det, -b / det, -d / det, a / det
    return (ia, ib, -(ia * c + ib * f), id_, ie, -(id_ * c + ie * f))


def preview_sheet(armatures, path):
    """docs/armatures.png: every movement of every armature at four moments."""
    cell, label_h = 130, 14
    rows = []
    for a in armatures:
        for mi, (name, frames, loop, _) in enumerate(a.movements):
            rows.append((a, mi, name, frames))
    sheet = Image.new("RGBA", (cell * 5, (cell + label_h) * len(rows)), (40, 36, 52, 255))
    d = ImageDraw.Draw(sheet)
    for r, (a, mi, name, frames) in enumerate(rows):
        y0 = r * (cell + label_h)
        d.text((6, y0 + 4), f"{a.name_path}\n{mi} {name}\n{frames} frames", fill=(255, 255, 255))
        zoom = {"long": 0.2, "bomb1": 0.15, "bomb0": 0.5, "girl": 0.3}.get(a.name, 0.28)
        for c, f in enumerate((0, frames // 3, 2 * frames // 3, frames)):
            origin = (cell * 0.5, cell * 0.55)
            if a.name == "long":
                origin = (cell * 0.75, cell * 0.5)
            im = render(a, mi, f, (cell, cell), origin, zoom)
            if a.name == "long" and name == "long1":
                im = render(a, mi, f, (cell, cell), (cell * 0.75 - 3800 * PX * zoom * f / frames, cell * 0.6), zoom)
            sheet.alpha_composite(im, (cell * (c + 1), y0 + label_h))
            d.text((cell * (c + 1) + 4, y0 + 2), f"frame {f}", fill=(200, 200, 210))
    save_png(sheet.convert("RGB").quantize(256, dither=Image.Dither.NONE), path)


def all_armatures():
    return [boss(0), boss(1), boss(2), boss(3), bomb0(), bomb1(), dragon(), girl()]


def generate(res):
    armatures = all_armatures()
    for a in armatures:
        a.save(res)
        print(f"  {a.name_path}: {len(a.bones)} bones, {len(a.frames)} pictures, "
              f"movements {', '.join(m[0] for m in a.movements)}")
    preview_sheet(armatures, pathlib.Path(res).parent / "docs" / "armatures.png")
