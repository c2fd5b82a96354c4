#!/usr/bin/python3
"""Plays every level with the --autoplay bot, good and casual, and writes the table of the levels
with what the bots scored (docs/level-table.md).

  bot_table.py [--bin FILE] [--seed N] [--jobs N] [--level N ...] [--out FILE] [--check]

Each run is the game binary, headless, on a fresh profile (its own --data-dir): the level is
entered through its loading screen as on a first play, the bot plays it to the result, and the
--report gives the fight's score and stars. --check exits with status 1 when a target is missed:
3 stars for the bot on every level, at least 1 for the casual bot on levels 0 to 6.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from tables import LEVEL_COUNT, NAMES, STARS, gravity, is_boss, is_bomb, role, ROLE_SPECIAL  # noqa: E402
import tmx                                                                                  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
LEVEL_DIR = os.path.join(ROOT, "Resources", "levelData")
DEFAULT_BIN = os.path.join(ROOT, "build", "release", "juiceblade")
DEFAULT_OUT = os.path.join(ROOT, "docs", "level-table.md")
# Loading, tips, countdown, at most 35 s of fight and the result with its card flip fit in 70 s.
FRAMES = 4200
STYLES = ("on", "casual")
CASUAL_LEVELS = range(0, 7)


def level_events(level):
    """(events, bosses, specials, bombs) of a level's map as it is on disk."""
    level_map = tmx.read(os.path.join(LEVEL_DIR, f"level{level}.tmx"))
    ids = [int(o.type) for o in level_map.objects if o.name == tmx.LAUNCH]
    bosses = [NAMES[i] for i in ids if is_boss(i)]
    specials = sum(1 for i in ids if role(i) == ROLE_SPECIAL)
    bombs = sum(1 for i in ids if is_bomb(i))
    return len(ids), bosses, specials, bombs


def play(binary, level, style, seed, work):
    """One headless run; the report's fight, the frame figures of the fight's frames (the game's
    update without the bot, and drawing) and the bot's counters."""
    data = os.path.join(work, f"{level}-{style}")
    os.makedirs(data, exist_ok=True)
    report = os.path.join(data, "report.json")
    autoplay = "--autoplay" if style == "on" else "--autoplay=casual"
    cmd = [binary, "--headless", "--data-dir", data, "--seed", str(seed), "--scene", f"level:{level}",
           autoplay, "--frames", str(FRAMES), "--report", report]
    run = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if run.returncode != 0:
        raise SystemExit(f"level {level} ({style}): exit {run.returncode}\n{run.stderr[-2000:]}")
    with open(report) as f:
        r = json.load(f)
    fight = r.get("fight")
    if not fight or fight.get("level") != level:
        raise SystemExit(f"level {level} ({style}): the fight did not reach its result in {FRAMES} frames")
    bot = r.get("autoplay", {})
    return {"score": fight["score"], "stars": fight["stars"], "coins": fight["coins"],
            "update": bot.get("fightUpdateMs", r["updateMs"]), "draw": bot.get("fightDrawMs", r["drawMs"]), "bot": bot}


def extras(level):
    """What the fight itself brings to a first play of a level."""
    if level == 0:
        return ["guide boss"]
    if level == 2:
        return ["pitaya"]
    return []


def write_table(path, seed, rows):
    lines = [
        "# The levels and the bots",
        "",
        "Written by `tools/levels/bot_table.py` (do not edit by hand): every level played headless by",
        f"the `--autoplay` bot and by the casual bot (`--autoplay=casual`), seed {seed}, each on a",
        "fresh profile with the default hero and weapon, entered through the level's loading screen",
        "as on a first play. Events are the map's launches; bosses are the map's, plus what the fight",
        "brings itself (the guide boss of a first play of level 0, the pitaya of level 2).",
        "",
        "| level | gravity | events | special | bombs | bosses | stars 1/2/3 | bot score | bot stars "
        "| casual score | casual stars |",
        "|---|---|---|---|---|---|---|---|---|---|---|",
    ]
    for level, info, results in rows:
        events, bosses, specials, bombs = info
        on, casual = results["on"], results["casual"]
        s1, s2, s3 = STARS[level]
        lines.append(f"| {level} | {int(gravity(level))} | {events} | {specials} | {bombs} | "
                     f"{', '.join(bosses + extras(level)) or '-'} | {s1}/{s2}/{s3} | {on['score']} | "
                     f"{on['stars']} | {casual['score']} | {casual['stars']} |")
    lines += ["", "Targets: the bot earns 3 stars on every level; the casual bot at least 1 star on levels",
              "0 to 6. Regenerate with `/usr/bin/python3 tools/levels/bot_table.py` after changing a",
              "recipe (tools/levels/recipes.py) or the bot.", ""]
    with open(path, "w") as f:
        f.write("\n".join(lines))


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--bin", default=DEFAULT_BIN)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    p.add_argument("--level", type=int, action="append")
    p.add_argument("--out", default=DEFAULT_OUT)
    p.add_argument("--check", action="store_true")
    args = p.parse_args(argv)
    levels = args.level or list(range(LEVEL_COUNT))

    with tempfile.TemporaryDirectory(prefix="bot-table-") as work:
        with ThreadPoolExecutor(max_workers=args.jobs) as pool:
            jobs = {(level, style): pool.submit(play, args.bin, level, style, args.seed, work)
                    for level in levels for style in STYLES}
            results = {key: job.result() for key, job in jobs.items()}

    rows, missed = [], []
    for level in levels:
        per = {style: results[(level, style)] for style in STYLES}
        rows.append((level, level_events(level), per))
        if per["on"]["stars"] < 3:
            missed.append(f"level {level}: the bot earns {per['on']['stars']} stars ({per['on']['score']})")
        if level in CASUAL_LEVELS and per["casual"]["stars"] < 1:
            missed.append(f"level {level}: the casual bot earns no star ({per['casual']['score']})")
        print(f"level {level:2d}: bot {per['on']['score']:5d} ({per['on']['stars']}*)  "
              f"casual {per['casual']['score']:5d} ({per['casual']['stars']}*)  "
              f"update p99 {per['on']['update']['p99']:.3f} ms  draw p99 {per['on']['draw']['p99']:.2f} ms  "
              f"escapes {per['on']['bot'].get('escapes', 0)}")
    if args.level is None:
        write_table(args.out, args.seed, rows)
    for m in missed:
        print("missed:", m)
    return 1 if args.check and missed else 0


if __name__ == "__main__":
    sys.exit(main())
