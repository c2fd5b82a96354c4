#!/usr/bin/python3
"""The fight sheet's 30 moments drawn by both headless backends, side by side, with figures.

  compare_backends.py [--bin FILE] [--out FILE] [--shots DIR] [--jobs N]

Takes every moment of tools/screens/fight_sheet.py once with pixman (the default) and once with
SDL's software renderer (--renderer sdl), prints a Markdown table of the differences per moment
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

BACKENDS = ("pixman", "sdl")


def wrapper(binary, work, backend):
    """A launcher that adds --renderer to the sheet's runs."""
    path = os.path.join(work, f"juiceblade-{backend}")
    with open(path, "w") as f:
        f.write(f'#!/bin/sh\nexec "{binary}" --renderer {backend} "$@"\n')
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
    args = p.parse_args()
    with tempfile.TemporaryDirectory() as work:
        shots = args.shots or os.path.join(work, "shots")
        jobs = []
        for backend in BACKENDS:
            os.makedirs(os.path.join(shots, backend), exist_ok=True)
            launcher = wrapper(os.path.abspath(args.bin), work, backend)
            for run in fight_sheet.RUNS:
                jobs.append((launcher, os.path.join(shots, backend), os.path.join(work, backend), run))
        with ThreadPoolExecutor(args.jobs) as pool:
            list(pool.map(lambda j: fight_sheet.take(*j), jobs))

        rows = []
        for label, run, frame in fight_sheet.MOMENTS:
            pictures = [Image.open(fight_sheet.shot_path(os.path.join(shots, b), label)).convert("RGB") for b in BACKENDS]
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
        draw.text((4, 4), "each moment: pixman (left) | SDL's software renderer (right); 480 x 320 shown at half size",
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
