"""docs/contact-sheet.png: every picture of the manifest, labelled, on a checkerboard."""
import pathlib

from PIL import Image, ImageDraw, ImageFont

import manifest
from art_common import FONT_COND, save_png

CELL = 150
THUMB = 128


def generate(res):
    pics = [p for p in manifest.pictures() if (res / p).exists()]
    cols = 16
    rows = (len(pics) + cols - 1) // cols
    sheet = Image.new("RGBA", (cols * CELL, rows * (CELL + 14) + 40), (34, 30, 44, 255))
    d = ImageDraw.Draw(sheet)
    font = ImageFont.truetype(FONT_COND, 10)
    d.text((10, 10), f"Juice Blade: {len(pics)} pictures (thumbnails fit in {THUMB} px; real sizes in the labels)",
           font=ImageFont.truetype(FONT_COND, 18), fill=(255, 255, 255))
    checker = Image.new("RGBA", (THUMB, THUMB), (90, 90, 100, 255))
    cd = ImageDraw.Draw(checker)
    for y in range(0, THUMB, 8):
        for x in range(0, THUMB, 8):
            if (x + y) // 8 % 2:
                cd.rectangle((x, y, x + 7, y + 7), fill=(120, 120, 130, 255))
    for i, path in enumerate(pics):
        im = Image.open(res / path).convert("RGBA")
        w, h = im.size
        s = min(1.0, THUMB / max(w, h))
        th = im.resize((max(1, int(w * s)), max(1, int(h * s))), Image.LANCZOS)
        x0 = (i % cols) * CELL + (CELL - THUMB) // 2
        y0 = 40 + (i // cols) * (CELL + 14)
        sheet.alpha_composite(checker, (x0, y0))
        sheet.alpha_composite(th, (x0 + (THUMB - th.width) // 2, y0 + (THUMB - th.height) // 2))
        d.text((x0 - 8, y0 + THUMB + 2), f"{path}", font=font, fill=(230, 230, 240))
        d.text((x0 - 8, y0 + THUMB + 13), f"{w}x{h}", font=font, fill=(170, 170, 190))
    out = pathlib.Path(res).parent / "docs" / "contact-sheet.png"
    save_png(sheet.convert("RGB"), out)
    print(f"  {out.name}: {len(pics)} pictures")
