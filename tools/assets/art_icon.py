"""The desktop window's icon: a cut watermelon and the blade on a round badge (Resources/icon.png).
Android takes its launcher icon from the host application, so only the desktop reads this one."""
from art_common import save_png
from art_fruits import FRUITS
from art_widgets import draw_sword, round_button

SIZE = 128


def icon():
    melon = FRUITS[12]()

    def sym(p, cx, cy, r):
        left, right = melon.half(True), melon.half(False)
        scale = r * 1.6 / max(left.width, left.height)
        p.paste(left, cx - r * 0.3, cy + r * 0.18, scale, 18)
        p.paste(right, cx + r * 0.3, cy - r * 0.16, scale, 18)
        draw_sword(p, cx, cy, r * 1.9, -40)
    return round_button(SIZE, (70, 190, 90), sym)


def generate(res):
    save_png(icon(), res / "icon.png")
