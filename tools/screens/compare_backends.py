#!/usr/bin/python3
"""The fight sheet's 30 moments drawn by two backends, side by side, with figures.

  compare_backends.py [--bin FILE] [--out FILE] [--shots DIR] [--jobs N] [--window] [--backends A,B]

Takes every moment of tools/screens/fight_sheet.py once with each backend (default: pixman and
SDL's software renderer, headless; with --window each run is a real 960 x 640 window under Xvfb,
stepped with --fixed-step, so that OpenGL ES 2 can be one of them: --window --backends
pixman,gles2), prints a Markdown table of the differences per moment
(mean absolute difference of the colour channels, 0..255; the share of pixels whose largest
channel difference is over 32; the same share when each pixel may match a neighbour one pixel
away) and writes one picture: each moment pixman | sdl at half size, in 256 colours. Needs
python3-pil and python3-numpy.
"""
import argparse
import os
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

import numpy as np
from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fight_sheet  # noqa: E402

NAMES = {"pixman": "pixman", "sdl": "SDL's software renderer", "gles2": "SDL on OpenGL ES 2"}


def wrapper(binary, work, backend, display=None):
    """A launcher that adds --renderer to the sheet's runs; with a display number, it runs them in a
    window on their own Xvfb server instead of headless."""
    path = os.path.join(work, f"juiceblade-{backend}" + (f"-{display}" if display else ""))
    with open(path, "w") as f:
        if display is None:
            f.write(f'#!/bin/sh\nexec "{binary}" --renderer {backend} "$@"\n')
        else:
            f.write("#!/bin/bash\nargs=()\n"
                    'for a in "$@"; do [[ $a == --headless ]] || args+=("$a"); done\n'
                    f'exec xvfb-run -n {display} -s "-screen 0 1280x800x24" "{binary}" --renderer {backend} '
                    '--fixed-step "${args[@]}"\n')
    os.chmod(path, 0o755)
    return path


def figures(a, b):
    a = np.asarray(a, dtype=int)
    b = np.asarray(b, dtype=int)
    diff = np.abs(a - b)
    padded = np.pad(b, ((1, 1), (1, 1), (0, 0)), mode="edge")
    nearest = None
    for dy in range(3):
        for dx in range(3):
            d = np.abs(a - padded[dy:dy + a.shape[0], dx:dx + a.shape[1]]).max(axis=2)
            nearest = d if nearest is None else np.minimum(nearest, d)
    return diff.mean(), (diff.max(axis=2) > 32).mean(), (nearest > 32).mean()


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--bin", default=fight_sheet.DEFAULT_BIN)
    p.add_argument("--out", required=True)
    p.add_argument("--shots")
    p.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    p.add_argument("--window", action="store_true", help="draw in Xvfb windows (960 x 640) instead of headless")
    p.add_argument("--backends", default="pixman,sdl", help="the two --renderer names to compare")
    args = p.parse_args()
    backends = tuple(args.backends.split(","))
    if len(backends) != 2 or any(b not in NAMES for b in backends):
        raise SystemExit("--backends takes two of " + ", ".join(NAMES))
    with tempfile.TemporaryDirectory() as work:
        shots = args.shots or os.path.join(work, "shots")
        jobs = []
        for backend in backends:
            os.makedirs(os.path.join(shots, backend), exist_ok=True)
            for run in fight_sheet.RUNS:
                display = 140 + len(jobs) if args.window else None
                launcher = wrapper(os.path.abspath(args.bin), work, backend, display)
                jobs.append((launcher, os.path.join(shots, backend), os.path.join(work, backend), run))
        with ThreadPoolExecutor(args.jobs) as pool:
            list(pool.map(lambda j: fight_sheet.take(*j), jobs))

        rows = []
        for label, run, frame in fight_sheet.MOMENTS:
            pictures = [Image.open(fight_sheet.shot_path(os.path.join(shots, b), label)).convert("RGB") for b in backends]
            rows.append((label, run, frame, pictures) + figures(*pictures))
        print("| # | moment (run, frame) | mean difference | pixels off by > 32 | with a 1-pixel shift |")
        print("| --- | --- | --- | --- | --- |")
        for i, (label, run, frame, _, mean, far, shifted) in enumerate(rows, 1):
            print(f"| {i} | {label} ({run}, {frame}) | {mean:.2f} | {far:.2%} | {shifted:.2%} |")
        means, fars, shifts = zip(*[r[4:] for r in rows])
        print(f"\nall moments: mean difference {min(means):.2f} to {max(means):.2f}; off by > 32: "
              f"{min(fars):.2%} to {max(fars):.2%}, with a 1-pixel shift {min(shifts):.2%} to {max(shifts):.2%}")

        w, h, cols, caption, gap = 240, 160, 3, 18, 16
        pair = 2 * w + 8
        sheet = Image.new("RGB", (cols * pair + (cols - 1) * gap, 24 + (len(rows) + cols - 1) // cols * (h + caption + 8)),
                          (40, 40, 40))
        draw = ImageDraw.Draw(sheet)
        font = ImageFont.truetype(fight_sheet.FONT, 13)
        size = "960 x 640 windows shown at a quarter" if args.window else "480 x 320 shown at half size"
        draw.text((4, 4), f"each moment: {NAMES[backends[0]]} (left) | {NAMES[backends[1]]} (right); {size}",
                  fill=(255, 255, 255), font=font)
        for i, (label, _, _, pictures, mean, far, shifted) in enumerate(rows):
            x, y = (i % cols) * (pair + gap), 24 + (i // cols) * (h + caption + 8)
            for k, picture in enumerate(pictures):
                sheet.paste(picture.resize((w, h), Image.LANCZOS), (x + k * (w + 8), y + caption))
            draw.text((x, y + 2), f"{i + 1}. {label}: mean {mean:.1f}, > 32 {far:.1%}, shifted {shifted:.2%}",
                      fill=(255, 255, 255), font=font)
        sheet.quantize(colors=256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE).save(args.out, optimize=True)


if __name__ == "__main__":
    main()
