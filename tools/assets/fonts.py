"""Bitmap fonts (AngelCode BMFont, text format, PNG pages) rendered from DejaVu Sans Bold and
Noto Sans CJK SC Bold, with a gradient fill, an outline and a soft shadow.

- fonts/coinfont.fnt: digits, minus, percent and space, big, heavy and bright, for scores and prices:
  the fight's heads-up numbers (score at 0.15, goal at 0.12, time and item counts at 0.18) stand
  at least 10 design points tall with their outline;
- fonts/shuzi.fnt: digits, x and X, for amounts ("x1000", "X6000"), condensed so that "X14626"
  fits a reward card;
- fonts/page0.fnt .. page3.fnt: one per chapter of the level select, holding every character of
  both language files (so every level name renders in either language) and printable ASCII.
"""
import re

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

from art_common import FONT_BOLD, FONT_COND, FONT_CJK, save_png

CJK_INDEX = 2  # Noto Sans CJK SC inside the collection


def _font_for(ch, size, face=FONT_BOLD):
    latin = ImageFont.truetype(face, size)
    if ord(ch) < 0x2E80:
        return latin
    return ImageFont.truetype(FONT_CJK, size, index=CJK_INDEX)


def _glyph(ch, size, style):
    """(image, xoffset, yoffset, xadvance) of one glyph; offsets are from the line's top left."""
    top, bottom, outline, stroke = style["top"], style["bottom"], style["outline"], style["stroke"]
    # weight: the letters are thickened by this many pixels all round (heavier than the face)
    weight = style.get("weight", 0)
    face = style.get("face", FONT_BOLD)
    f = _font_for(ch, size, face)
    ref = ImageFont.truetype(face, size)
    ascent, descent = ref.getmetrics()
    stroke += weight
    pad = stroke + 4
    adv = f.getlength(ch)
    w = int(adv + 2 * pad + 2)
    h = int(ascent + descent + 2 * pad + 2)
    base = pad + ascent
    fill = Image.new("L", (w, h), 0)
    rim = Image.new("L", (w, h), 0)
    ImageDraw.Draw(fill).text((pad, base), ch, font=f, fill=255, anchor="ls", stroke_width=weight, stroke_fill=255)
    ImageDraw.Draw(rim).text((pad, base), ch, font=f, fill=255, anchor="ls", stroke_width=stroke, stroke_fill=255)
    ys = np.linspace(0, 1, h, dtype=np.float32)[:, None]
    t = np.clip((ys * h - pad) / max(1, ascent + descent * 0.3), 0, 1)
    col = np.empty((h, w, 4), np.float32)
    for c in range(3):
        col[..., c] = top[c] + (bottom[c] - top[c]) * t
    col[..., 3] = 255
    out = np.zeros((h, w, 4), np.float32)
    sh = np.asarray(rim.filter(ImageFilter.GaussianBlur(max(1, stroke * 0.6))), np.float32) / 255
    sh = np.roll(sh, max(1, stroke // 2), axis=0)

    def over(dst, rgb, a):
        a = a[..., None]
        dst[..., :3] = rgb * a + dst[..., :3] * (1 - a)
        dst[..., 3:] = a * 255 + dst[..., 3:] * (1 - a)

    over(out, np.zeros(3, np.float32), sh * 0.5)
    over(out, np.array(outline, np.float32), np.asarray(rim, np.float32) / 255)
    over(out, col[..., :3], np.asarray(fill, np.float32) / 255)
    im = Image.fromarray(np.clip(out + 0.5, 0, 255).astype(np.uint8), "RGBA")
    bb = im.getchannel("A").getbbox()
    if bb is None:  # space
        return None, 0, 0, int(round(adv))
    im = im.crop(bb)
    return im, bb[0] - pad, bb[1] - pad + stroke, int(round(adv + stroke * 0.6))


def build(name, chars, size, style, res, face, page_w=1024):
    chars = sorted(set(chars), key=ord)
    glyphs = {ch: _glyph(ch, size, style) for ch in chars}
    ref = ImageFont.truetype(style.get("face", FONT_BOLD), size)
    ascent, descent = ref.getmetrics()
    rim = style["stroke"] + style.get("weight", 0)
    line_h = ascent + descent + rim * 2
    # shelf packing, tallest first for a tight page
    order = sorted(chars, key=lambda c: (-(glyphs[c][0].height if glyphs[c][0] else 0), ord(c)))
    x = y = 1
    shelf = 0
    places = {}
    for ch in order:
        im = glyphs[ch][0]
        if im is None:
            places[ch] = (0, 0)
            continue
        if x + im.width + 1 > page_w:
            x, y = 1, y + shelf + 2
            shelf = 0
        places[ch] = (x, y)
        x += im.width + 2
        shelf = max(shelf, im.height)
    page_h = 1
    while page_h < y + shelf + 2:
        page_h *= 2
    page = Image.new("RGBA", (page_w, page_h), (0, 0, 0, 0))
    for ch in chars:
        if glyphs[ch][0] is not None:
            page.paste(glyphs[ch][0], places[ch])
    png = f"{name}.png"
    save_png(page, res / "fonts" / png)
    lines = [f'info face="{face}" size={size} bold=1 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 '
             f'padding=0,0,0,0 spacing=2,2 outline={rim}',
             f"common lineHeight={line_h} base={ascent + rim} scaleW={page_w} scaleH={page_h} pages=1 "
             f"packed=0 alphaChnl=0 redChnl=0 greenChnl=0 blueChnl=0",
             f'page id=0 file="{png}"',
             f"chars count={len(chars)}"]
    for ch in chars:
        im, xo, yo, adv = glyphs[ch]
        px, py = places[ch]
        w, h = (im.width, im.height) if im else (0, 0)
        lines.append(f"char id={ord(ch)} x={px} y={py} width={w} height={h} xoffset={xo} yoffset={yo} "
                     f"xadvance={adv} page=0 chnl=15")
    (res / "fonts" / f"{name}.fnt").write_text("\n".join(lines) + "\n", encoding="utf-8")
    print(f"  {name}.fnt: {len(chars)} glyphs, page {page_w}x{page_h}")


def language_chars(res):
    chars = set()
    for f in ("langueChineseValue.xml", "langueEnglishValue.xml"):
        path = res / "languageXml" / f
        if not path.exists():
            raise SystemExit(f"{path} is missing: run the texts module first")
        text = path.read_text(encoding="utf-8")
        for body in re.findall(r">([^<>]+)<", text):
            chars.update(ch for ch in body if ch.isprintable())
    return chars


PAGE_STYLES = [
    dict(top=(255, 255, 210), bottom=(150, 230, 80), outline=(40, 80, 20), stroke=4),
    dict(top=(240, 255, 255), bottom=(90, 200, 255), outline=(10, 50, 110), stroke=4),
    dict(top=(255, 255, 200), bottom=(255, 200, 40), outline=(30, 90, 40), stroke=4),
    dict(top=(255, 240, 200), bottom=(255, 110, 40), outline=(90, 20, 10), stroke=4),
]


def generate(res):
    build("coinfont", "0123456789-% ", 196,
          dict(top=(255, 255, 230), bottom=(255, 176, 20), outline=(110, 35, 0), stroke=12, weight=4), res,
          "DejaVu Sans Bold", page_w=2048)
    build("shuzi", "0123456789xX ", 58,
          dict(top=(255, 255, 255), bottom=(255, 220, 110), outline=(110, 40, 120), stroke=5, weight=1,
               face=FONT_COND), res, "DejaVu Sans Condensed Bold")
    chars = language_chars(res) | {chr(c) for c in range(32, 127)}
    for k, style in enumerate(PAGE_STYLES):
        build(f"page{k}", chars, 44, style, res, "DejaVu Sans Bold + Noto Sans CJK SC Bold")
