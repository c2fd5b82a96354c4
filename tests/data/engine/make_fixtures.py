#!/usr/bin/python3
"""Writes the small pictures, font and atlas the engine tests load (run: /usr/bin/python3 make_fixtures.py)."""
import os
from PIL import Image

here = os.path.dirname(os.path.abspath(__file__))


def save(img, name):
    img.save(os.path.join(here, name))


# 8 x 8 pure red, and four 16 x 16 flat colours for batching and async loads.
save(Image.new("RGBA", (8, 8), (255, 0, 0, 255)), "red.png")
for name, colour in {"a": (255, 0, 0, 255), "b": (0, 255, 0, 255), "c": (0, 0, 255, 255), "d": (255, 255, 0, 255)}.items():
    save(Image.new("RGBA", (16, 16), colour), f"quad_{name}.png")

# A picture cut short, and bytes that are no picture at all.
with open(os.path.join(here, "red.png"), "rb") as f:
    data = f.read()
with open(os.path.join(here, "truncated.png"), "wb") as f:
    f.write(data[: len(data) // 2])
with open(os.path.join(here, "garbage.png"), "wb") as f:
    f.write(b"this is not a picture\n" * 4)

# Atlas 64 x 32: left half red, right half blue, as two frames (one trimmed by offset).
atlas = Image.new("RGBA", (64, 32), (0, 0, 0, 0))
atlas.paste(Image.new("RGBA", (32, 32), (255, 0, 0, 255)), (0, 0))
atlas.paste(Image.new("RGBA", (32, 16), (0, 0, 255, 255)), (32, 0))
save(atlas, "atlas.png")
with open(os.path.join(here, "atlas.plist"), "w") as f:
    f.write("""<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>red.png</key>
        <dict>
            <key>frame</key><string>{{0,0},{32,32}}</string>
            <key>offset</key><string>{0,0}</string>
            <key>rotated</key><false/>
            <key>sourceSize</key><string>{32,32}</string>
        </dict>
        <key>blue.png</key>
        <dict>
            <key>frame</key><string>{{32,0},{32,16}}</string>
            <key>offset</key><string>{0,8}</string>
            <key>rotated</key><false/>
            <key>sourceSize</key><string>{32,32}</string>
        </dict>
    </dict>
    <key>metadata</key>
    <dict>
        <key>format</key><integer>2</integer>
        <key>textureFileName</key><string>atlas.png</string>
        <key>size</key><string>{64,32}</string>
    </dict>
</dict>
</plist>
""")
with open(os.path.join(here, "broken.plist"), "w") as f:
    f.write("<?xml version=\"1.0\"?><plist><dict><key>frames</key><dict><key>x</key>")

# A bitmap font: glyphs 'A' and 'B' as 8 x 12 white blocks on a 32 x 16 page.
page = Image.new("RGBA", (32, 16), (0, 0, 0, 0))
page.paste(Image.new("RGBA", (8, 12), (255, 255, 255, 255)), (0, 0))
page.paste(Image.new("RGBA", (8, 12), (255, 255, 255, 255)), (16, 0))
save(page, "font.png")
with open(os.path.join(here, "font.fnt"), "w") as f:
    f.write('info face="Test" size=12 bold=0 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1\n'
            "common lineHeight=16 base=12 scaleW=32 scaleH=16 pages=1 packed=0\n"
            'page id=0 file="font.png"\n'
            "chars count=3\n"
            "char id=65 x=0 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=10 page=0 chnl=15\n"
            "char id=66 x=16 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=10 page=0 chnl=15\n"
            "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=6 page=0 chnl=15\n"
            "kerning first=65 second=66 amount=-2\n")
with open(os.path.join(here, "nopage.fnt"), "w") as f:
    f.write("common lineHeight=16 base=12 scaleW=32 scaleH=16 pages=1 packed=0\n"
            'page id=0 file="missing-page.png"\n'
            "char id=65 x=0 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=10 page=0 chnl=15\n")
with open(os.path.join(here, "garbage.fnt"), "w") as f:
    f.write("\x00\x01 this is not a font\n")
