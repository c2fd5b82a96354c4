#!/usr/bin/python3
"""Takes every screen outside the fight at 480 x 320 and at 960 x 640 and lays them on one sheet.

  screens_sheet.py [--bin FILE] [--out FILE] [--shots DIR] [--jobs N] [--only SIZE]

Each screen is reached the way a player reaches it: a plain start (the logo, today's daily
reward), or the main menu (--scene menu) of a prepared save, then taps on the buttons. The runs
are frame-exact: 480 x 320 headless; 960 x 640 in a real window under Xvfb with --fixed-step,
which advances each frame by 1/60 s and waits for the loaders as headless does, so both sizes
show the same moments. On the sheet each screen is a pair: the 480 x 320 frame at full size
beside the 960 x 640 frame at half size; --shots keeps every frame at full size (that is what
to look at). --only 480 or --only 960 takes one size (and then writes no sheet). Needs
python3-pil and xvfb (xvfb-run).
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
DEFAULT_BIN = os.path.join(ROOT, "build", "release", "juiceblade")
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
CLOCK = "2027-01-05 10:00:00"


def tap(frame, x, y):
    return f"{frame} down 0 {x} {y}\n{frame + 2} up 0 {x} {y}\n"


# Buttons in design points (origin bottom left).
GET = (240, 57)                       # the daily reward's GET
LEVELS, SURVIVAL = (240, 120), (396, 120)
HEROES, WEAPONS, WHEEL, ITEMS = (198, 50), (354, 50), (39, 32), (448.2, 292.8)
RIGHT, LEFT = (462, 160), (18, 160)   # the level select's arrows
CORNER_EXIT = (459, 21)               # a shop's or a dialog's exit in the bottom-right corner
CARD0, CARD1 = (136.8, 40), (243.6, 40)   # the buttons under the first two cards
MAX_OUT = (342, 46.7)
BUY, COIN_BUTTON, EXCHANGE = (330, 53.4), (318, 300.2), (240, 93.3)
SPIN, PACK2 = (240, 113), (288, 213.4)
SKIP = (240, 47)                      # the survival tip's button


def survival_swipes(tip_press):
    """The swipes of the end-to-end survival run, timed from the survival tip's press."""
    lines = []
    with open(os.path.join(ROOT, "tests", "data", "e2e", "survival_play.txt")) as f:
        for line in f:
            words = line.split()
            if len(words) > 1 and words[1] == "swipe":
                lines.append(" ".join([str(int(words[0]) - 600 + tip_press)] + words[1:]))
    return "\n".join(lines) + "\n"

# Saves: values written over a new profile (today's daily reward already taken).
TODAY = {"month": 1, "day": 5}
SAVES = {
    "fresh": None,
    "poor": dict(TODAY, coin=1000, diamond=30, luckCount=0),
    "stars": dict(TODAY, unLockMaxLevel=9, currentLevel=9,
                  **{f"levelStar{i}": (1, 3, 2, 3)[i % 4] for i in range(9)},
                  **{f"maxScore{i}": 500 + 10 * i for i in range(9)}),
}

# run name -> (save, start scene, input script, extra arguments)
RUNS = {
    "start": ("fresh", "logo", tap(200, *GET) + "480 back\n", []),
    "levels": ("stars", "menu", tap(260, *LEVELS) + tap(430, *LEFT) + tap(500, *RIGHT) + tap(560, *RIGHT)
               + tap(630, *RIGHT) + "700 back\n", []),
    "heroes": ("poor", "menu", tap(260, *HEROES) + tap(440, *CARD1) + tap(520, *CARD0) + tap(600, *MAX_OUT), []),
    "weapons": ("poor", "menu", tap(260, *WEAPONS) + tap(440, *CARD1) + tap(520, *CARD0) + tap(600, *MAX_OUT), []),
    "items": ("poor", "menu", tap(260, *ITEMS) + tap(440, *BUY) + tap(520, *COIN_BUTTON) + tap(600, *EXCHANGE), []),
    "wheel": ("poor", "menu", tap(260, *WHEEL) + tap(440, *SPIN) + tap(500, *PACK2), []),
    "survival": ("poor", "menu", tap(260, *SURVIVAL) + tap(700, *SKIP) + survival_swipes(700), []),
    "level0": ("fresh", "level:0", "", ["--autoplay"]),
    # The bot now spends the first-play gift's sword before the boss comes: the sword tip is
    # reached with the end-to-end test's hand-played input instead.
    "level0-play": ("fresh", "level:0", open(os.path.join(ROOT, "tests", "data", "e2e", "level0_play.txt")).read(),
                    ["--seed", "7"]),
    "level2": ("fresh", "level:2", "", ["--autoplay"]),
}

# (label, run, frame), in sheet order.
SCREENS = [
    ("daily reward", "start", 190),
    ("main menu: intro", "start", 258),
    ("main menu: idle", "start", 470),
    ("exit dialog", "start", 530),
    ("main menu to levels", "levels", 330),
    ("levels after the fade", "levels", 372),
    ("levels: page 1 (selected)", "levels", 420),
    ("levels: page 0", "levels", 480),
    ("levels: page 2", "levels", 620),
    ("levels: page 3", "levels", 690),
    ("exit over levels", "levels", 740),
    ("heroes", "heroes", 430),
    ("heroes: unlock, few diamonds", "heroes", 460),
    ("hero upgrade dialog", "heroes", 590),
    ("hero max out, few diamonds", "heroes", 620),
    ("weapons", "weapons", 430),
    ("weapons: unlock, few diamonds", "weapons", 460),
    ("weapon upgrade dialog", "weapons", 590),
    ("weapon max out, few diamonds", "weapons", 620),
    ("item shop", "items", 430),
    ("item shop: buy, few diamonds", "items", 460),
    ("coin exchange", "items", 580),
    ("exchange, few diamonds", "items", 620),
    ("wheel", "wheel", 430),
    ("wheel: spin packs", "wheel", 480),
    ("wheel: pack, few diamonds", "wheel", 520),
    ("survival tip", "survival", 690),
    ("survival countdown", "survival", 780),
    ("survival over: banner", "survival", 0),     # frame 0: the run's end, found by a probe
    ("survival result", "survival", 0),
    ("welcome gift tip", "level0", 150),
    ("boss (sword) tip", "level0-play", 3280),
    ("level clear banner", "level2", 2452),
    ("level result", "level2", 2850),
]
# Frames after the survival run's end for its two moments.
SURVIVAL_AFTER = {"survival over: banner": 8, "survival result": 300}

TILE = (480, 320)
CAPTION = 18
COLUMNS = 3


def shot_path(shots, label, size):
    name = re.sub(r"[^a-z0-9]+", "-", label.lower()).strip("-")
    return os.path.join(shots, f"{name}-{size}.png")


def prepare(binary, work, save):
    """A data folder holding a new profile with the save's values."""
    data = os.path.join(work, "save-" + save)
    if os.path.isdir(data):
        return data
    values = SAVES[save]
    if values is not None:
        subprocess.run([binary, "--headless", "--data-dir", data, "--clock", CLOCK, "--frames", "2"],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        path = os.path.join(data, "config.xml")
        with open(path) as f:
            text = f.read()
        for name, value in values.items():
            text, n = re.subn(r'<%s value="[^"]*"/>' % name, '<%s value="%d"/>' % (name, value), text)
            assert n == 1, name
        with open(path, "w") as f:
            f.write(text)
        for name in os.listdir(data):
            if name.endswith((".bak", ".lock")):
                os.remove(os.path.join(data, name))
    else:
        os.makedirs(data)
    return data


def command(binary, work, run, size, moments, frames, report=None):
    save, scene, script, extra = RUNS[run]
    data = os.path.join(work, f"{run}-{size}" + ("-probe" if report else ""))
    shutil.rmtree(data, ignore_errors=True)
    shutil.copytree(os.path.join(work, "save-" + save), data)
    cmd = [binary, "--data-dir", data, "--seed", "1", "--clock", CLOCK, "--scene", scene,
           "--frames", str(frames), *extra]
    cmd += ["--headless"] if size == 480 else ["--fixed-step", "--renderer", "pixman"]
    if script:
        path = os.path.join(work, run + ".txt")
        with open(path, "w") as f:
            f.write(script)
        cmd += ["--input", path]
    if report:
        cmd += ["--report", report]
    for path, frame in moments:
        cmd += ["--screenshot", f"{path}@{frame}"]
    return cmd


def execute(cmd, size, what):
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    if size == 960:
        cmd = ["xvfb-run", "-a", "-s", "-screen 0 1024x768x24", *cmd]
    done = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        raise SystemExit(f"{what}: exit {done.returncode}\n{done.stderr[-2000:]}")


def take(binary, shots, work, run, size, survival_end):
    moments = []
    for label, r, frame in SCREENS:
        if r == run:
            frame = survival_end + SURVIVAL_AFTER[label] if frame == 0 else frame
            moments.append((shot_path(shots, label, size), frame))
    frames = max(f for _, f in moments)
    execute(command(binary, work, run, size, moments, frames), size, f"{run} at {size}")


def survival_end(binary, work):
    """The frame on which the survival run of the sheet ends (the hand rests; the bar runs down)."""
    import json
    report = os.path.join(work, "survival-probe.json")
    execute(command(binary, work, "survival", 480, [], 9000, report), 480, "survival probe")
    with open(report) as f:
        end = json.load(f)["survival"]["endFrame"]
    assert end > 0, "the survival run did not end"
    return end


def sheet(shots, out):
    pair_w = TILE[0] * 2 + 8
    rows = (len(SCREENS) + COLUMNS - 1) // COLUMNS
    im = Image.new("RGB", (COLUMNS * (pair_w + 12), rows * (TILE[1] + CAPTION + 8)), (24, 24, 28))
    draw = ImageDraw.Draw(im)
    font = ImageFont.truetype(FONT, 13)
    for i, (label, run, frame) in enumerate(SCREENS):
        x, y = (i % COLUMNS) * (pair_w + 12), (i // COLUMNS) * (TILE[1] + CAPTION + 8)
        with Image.open(shot_path(shots, label, 480)) as small:
            im.paste(small.convert("RGB"), (x, y))
        with Image.open(shot_path(shots, label, 960)) as large:
            im.paste(large.convert("RGB").resize(TILE, Image.LANCZOS), (x + TILE[0] + 8, y))
        draw.text((x + 4, y + TILE[1] + 2), f"{i + 1}. {label}  (480 x 320 | 960 x 640 at half size)",
                  font=font, fill=(235, 235, 235))
    # 256 colours keep the sheet a few megabytes; the full frames are in --shots.
    im.quantize(256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE).save(out, optimize=True)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--bin", default=DEFAULT_BIN)
    p.add_argument("--out", default=os.path.join(ROOT, "docs", "screens-sheet.png"))
    p.add_argument("--shots")
    p.add_argument("--jobs", type=int, default=max(2, (os.cpu_count() or 2) // 2))
    p.add_argument("--only", type=int, choices=(480, 960))
    a = p.parse_args()
    sizes = [a.only] if a.only else [480, 960]
    with tempfile.TemporaryDirectory(prefix="screens-sheet-") as work:
        shots = a.shots or os.path.join(work, "shots")
        os.makedirs(shots, exist_ok=True)
        for save in SAVES:
            prepare(a.bin, work, save)
        end = survival_end(a.bin, work)
        jobs = [(run, size) for run in RUNS for size in sizes]
        with ThreadPoolExecutor(a.jobs) as pool:
            list(pool.map(lambda job: take(a.bin, shots, work, job[0], job[1], end), jobs))
        if a.only:
            print(f"{len(SCREENS)} screens at {a.only} in {shots}")
            return 0
        sheet(shots, a.out)
    print(f"{a.out}: {len(SCREENS)} screens, {os.path.getsize(a.out)} bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
