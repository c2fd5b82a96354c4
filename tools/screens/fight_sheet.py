#!/usr/bin/python3
"""Takes 30 moments of the level fight headless and lays them out on one contact sheet.

  fight_sheet.py [--bin FILE] [--out FILE] [--shots DIR] [--jobs N]

Each moment is a frame of a headless run of the game binary on a fresh profile (its own
--data-dir), entered through the level's loading screen as on a first play. The runs are
repeatable: the bot (--autoplay) and the input scripts below give the same frames every time,
so a sheet taken before a change and one taken after show the same moments. --shots keeps the
full-size 480 x 320 pictures (default: a temporary folder). Needs python3-pil.
"""
import argparse
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
DEFAULT_BIN = os.path.join(ROOT, "build", "release", "juiceblade")
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

# Taps in design points (origin bottom left): the dragon button, the pause button, resume.
DRAGON_TAP = "1000 down 0 452 72\n1002 up 0 452 72\n"
PAUSE_TAP = "900 down 0 20 21\n902 up 0 20 21\n"

# run name -> (level, extra arguments, input script or None)
RUNS = {
    "level0": (0, ["--autoplay"], None),
    "level0-dragon": (0, ["--autoplay"], DRAGON_TAP),
    "level1": (1, ["--autoplay"], None),
    "level2": (2, ["--autoplay"], None),
    "level3-pause": (3, ["--autoplay"], PAUSE_TAP),
    "level5": (5, ["--autoplay"], None),
    "level7": (7, ["--autoplay"], None),
    "level8": (8, ["--autoplay"], None),
    "level10-casual": (10, ["--autoplay=casual"], None),
    "level13": (13, ["--autoplay"], None),
    "level20": (20, ["--autoplay"], None),
    "level26": (26, ["--autoplay"], None),
}

# (label, run, frame), in sheet order.
MOMENTS = [
    ("loading screen", "level5", 31),
    ("first-play gift tip", "level0", 150),
    ("fruit tip", "level0", 255),
    ("combo tip", "level0", 375),
    ("countdown: goal", "level0", 500),
    ("countdown: ready", "level0", 600),
    ("HUD at the start", "level0", 720),
    ("first cuts, juice", "level0", 800),
    ("streak word", "level0", 1300),
    ("crazy mode", "level0", 1700),
    ("freeze", "level7", 1280),
    ("double score", "level8", 1000),
    ("sword mode", "level0", 2750),
    ("dragon flying in", "level0-dragon", 1250),
    ("dragon's fire", "level0-dragon", 1650),
    ("pause", "level3-pause", 920),
    ("boss warning", "level1", 1300),
    ("boss 0 and danger tint", "level1", 1600),
    ("boss 1", "level13", 1200),
    ("boss 2", "level20", 1000),
    ("boss 3", "level26", 900),
    ("sword guide tip", "level0", 2500),
    ("pitaya slow motion", "level2", 2350),
    ("level clear", "level2", 2500),
    ("card flip: dealt", "level2", 2600),
    ("card flip: turned", "level2", 2800),
    ("result: won", "level2", 2900),
    ("result: first-win gift", "level0", 3250),
    ("level failed", "level10-casual", 2100),
    ("result: lost", "level10-casual", 2300),
]

TILE_W, TILE_H, CAPTION = 240, 160, 18
COLUMNS = 6


def shot_path(shots, label):
    return os.path.join(shots, label.replace(":", "").replace(",", "").replace(" ", "-") + ".png")


def take(binary, shots, work, run):
    level, extra, script = RUNS[run]
    moments = [(label, frame) for label, r, frame in MOMENTS if r == run]
    data = os.path.join(work, run)
    os.makedirs(data, exist_ok=True)
    cmd = [binary, "--headless", "--data-dir", data, "--seed", "1", "--scene", f"level:{level}",
           "--frames", str(max(f for _, f in moments))] + extra
    if script:
        path = os.path.join(work, run + ".txt")
        with open(path, "w") as f:
            f.write(script)
        cmd += ["--input", path]
    for label, frame in moments:
        cmd += ["--screenshot", f"{shot_path(shots, label)}@{frame}"]
    done = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        raise SystemExit(f"{run}: exit {done.returncode}\n{done.stderr[-2000:]}")


def sheet(shots, out):
    rows = (len(MOMENTS) + COLUMNS - 1) // COLUMNS
    im = Image.new("RGB", (COLUMNS * TILE_W, rows * (TILE_H + CAPTION)), (24, 24, 28))
    draw = ImageDraw.Draw(im)
    font = ImageFont.truetype(FONT, 12)
    for i, (label, run, frame) in enumerate(MOMENTS):
        x, y = (i % COLUMNS) * TILE_W, (i // COLUMNS) * (TILE_H + CAPTION)
        with Image.open(shot_path(shots, label)) as shot:
            im.paste(shot.convert("RGB").resize((TILE_W, TILE_H), Image.LANCZOS), (x, y))
        draw.text((x + 4, y + TILE_H + 2), f"{i + 1}. {label}", font=font, fill=(235, 235, 235))
    im.save(out, optimize=True)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--bin", default=DEFAULT_BIN)
    p.add_argument("--out", required=True)
    p.add_argument("--shots")
    p.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    a = p.parse_args()
    with tempfile.TemporaryDirectory(prefix="fight-sheet-") as work:
        shots = a.shots or os.path.join(work, "shots")
        os.makedirs(shots, exist_ok=True)
        with ThreadPoolExecutor(a.jobs) as pool:
            list(pool.map(lambda run: take(a.bin, shots, work, run), RUNS))
        sheet(shots, a.out)
    print(f"{a.out}: {len(MOMENTS)} moments, {os.path.getsize(a.out)} bytes")


if __name__ == "__main__":
    sys.exit(main())
