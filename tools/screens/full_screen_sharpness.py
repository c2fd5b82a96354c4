#!/usr/bin/python3
"""How sharp the full screen is without a GPU: one moment of a fight in the 960 x 640 window and
full screen on a 1920 x 1200 screen, both drawn by pixman under Xvfb with --fixed-step (the same
frame), compared with the window's frame scaled to the full screen's picture (1800 x 1200) by
nearest sampling and by the bilinear filter.

  full_screen_sharpness.py [--bin FILE] [--level N] [--frame N] [--out FILE]

Prints, for each scaling of the window's frame: the mean absolute difference of the colour
channels (0..255) to the full screen's picture, the share of pixels whose largest channel
difference is over 32, and the edge strength (mean absolute difference of neighbouring pixels)
relative to the full screen's. Writes one picture: the same detail of the window's frame
doubled pixel for pixel (2x), of the full screen and of the bilinear scaling, side by side.
Needs xvfb-run, xdotool, python3-pil and python3-numpy.
"""
import argparse
import os
import subprocess
import tempfile

import numpy as np
from PIL import Image

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

RUN = r'''
set -euo pipefail
bin="$1" work="$2" level="$3" frame="$4"
shot() {  # name, full (1: the window resized to the screen)
  "$bin" --renderer pixman --fixed-step --data-dir "$work/data-$1" --seed 5 --scene "level:$level" --autoplay \
    --frames "$((frame + 1))" --screenshot "$work/$1.png@$frame" > "$work/$1.log" 2>&1 & local game=$!
  if [ "$2" = 1 ]; then
    xdotool windowsize "$(xdotool search --sync --pid "$game" --name "Juice Blade" | head -1)" 1920 1200
  fi
  wait "$game"
}
shot window 0
shot full 1
'''


def edges(a):
    return (np.abs(np.diff(a, axis=0)).mean() + np.abs(np.diff(a, axis=1)).mean()) / 2


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--bin", default=os.path.join(ROOT, "build/release/juiceblade"))
    p.add_argument("--level", type=int, default=27)
    p.add_argument("--frame", type=int, default=900)
    p.add_argument("--out")
    args = p.parse_args()
    with tempfile.TemporaryDirectory() as work:
        subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1920x1200x24", "bash", "-c", RUN, "run", args.bin, work,
                        str(args.level), str(args.frame)], check=True)
        window = Image.open(os.path.join(work, "window.png")).convert("RGB")
        full = Image.open(os.path.join(work, "full.png")).convert("RGB")
    assert window.size == (960, 640) and full.size == (1920, 1200), (window.size, full.size)
    shown = full.crop((60, 0, 1860, 1200))  # the letterbox of 1800 x 1200 between the bars
    target = np.asarray(shown, dtype=int)
    print("| the window's frame scaled by | mean difference | pixels off by > 32 | edge strength / full screen's |")
    print("| --- | --- | --- | --- |")
    scaled = {}
    for name, method in (("nearest", Image.NEAREST), ("bilinear", Image.BILINEAR)):
        scaled[name] = window.resize(shown.size, method)
        a = np.asarray(scaled[name], dtype=int)
        diff = np.abs(a - target)
        print(f"| {name} | {diff.mean():.2f} | {(diff.max(axis=2) > 32).mean() * 100:.2f}% | "
              f"{edges(a) / edges(target):.2f} |")
    if args.out:
        # A detail at the full screen's pixels: 360 x 360 of the picture's centre left.
        box = (540, 300, 900, 660)
        small = tuple(int(v * 960 / 1800) for v in box)
        doubled = window.crop(small).resize((2 * (small[2] - small[0]), 2 * (small[3] - small[1])), Image.NEAREST)
        doubled = doubled.crop((0, 0, 360, 360))
        parts = [doubled, shown.crop(box), scaled["bilinear"].crop(box)]
        sheet = Image.new("RGB", (3 * 360 + 2 * 8, 360), (255, 255, 255))
        for i, part in enumerate(parts):
            sheet.paste(part, (i * 368, 0))
        sheet.save(args.out, optimize=True)


if __name__ == "__main__":
    main()
