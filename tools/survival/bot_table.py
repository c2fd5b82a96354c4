#!/usr/bin/python3
"""Plays survival with the --autoplay bot and the casual bot, 20 seeded runs each, and writes the
table of what they reach (docs/survival-bots.md).

  bot_table.py [--bin FILE] [--runs N] [--first-seed N] [--jobs N] [--out FILE]

Each run is the game binary, headless, on a fresh profile (its own --data-dir), entering survival
through its loading screen as the main menu does; the bot plays to the end of the run and its
--report gives the run: stage reached, score, coins, seconds survived and what ended it. The
stage and fruit tables are the game's own; this measures them, it tunes nothing.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
DEFAULT_BIN = os.path.join(ROOT, "build", "release", "juiceblade")
DEFAULT_OUT = os.path.join(ROOT, "docs", "survival-bots.md")
# Loading, tips and countdown take about 10 s; no bot has lasted 4 minutes.
FRAMES = 18000
STYLES = ("on", "casual")
# Findings worth a note: the casual bot's median run under 30 s, the bot's median stage under 8.
CASUAL_MIN_SECONDS = 30
BOT_MIN_STAGE = 8


def play(binary, style, seed, work):
    data = os.path.join(work, f"{style}-{seed}")
    os.makedirs(data, exist_ok=True)
    report = os.path.join(data, "report.json")
    autoplay = "--autoplay" if style == "on" else "--autoplay=casual"
    cmd = [binary, "--headless", "--data-dir", data, "--seed", str(seed), "--scene", "survival", autoplay,
           "--frames", str(FRAMES), "--report", report]
    run = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if run.returncode != 0:
        raise SystemExit(f"{style} seed {seed}: exit {run.returncode}\n{run.stderr[-2000:]}")
    with open(report) as f:
        r = json.load(f)
    s = r.get("survival")
    if not s or s.get("endFrame", -1) < 0:
        raise SystemExit(f"{style} seed {seed}: the run did not end in {FRAMES} frames")
    return {"stage": s["stage"], "score": s["score"], "coins": s["coins"], "seconds": s["seconds"],
            "waves": s["waves"], "cause": s["cause"], "update": s["updateMs"], "draw": s["drawMs"]}


def spread(values, digits=0):
    median = statistics.median(values)
    fmt = (lambda v: f"{v:.{digits}f}") if digits else (lambda v: f"{v:g}")
    return f"{fmt(median)} ({fmt(min(values))}–{fmt(max(values))})"


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--bin", default=DEFAULT_BIN)
    p.add_argument("--runs", type=int, default=20)
    p.add_argument("--first-seed", type=int, default=1)
    p.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    p.add_argument("--out", default=DEFAULT_OUT)
    args = p.parse_args(argv)
    seeds = list(range(args.first_seed, args.first_seed + args.runs))

    with tempfile.TemporaryDirectory(prefix="survival-bots-") as work:
        with ThreadPoolExecutor(max_workers=args.jobs) as pool:
            jobs = {(style, seed): pool.submit(play, args.bin, style, seed, work) for style in STYLES for seed in seeds}
            results = {key: job.result() for key, job in jobs.items()}

    rows, findings = [], []
    for style in STYLES:
        runs = [results[(style, seed)] for seed in seeds]
        stages = [r["stage"] for r in runs]
        scores = [r["score"] for r in runs]
        seconds = [r["seconds"] for r in runs]
        coins = [r["coins"] for r in runs]
        causes = {}
        for r in runs:
            causes[r["cause"]] = causes.get(r["cause"], 0) + 1
        name = "bot" if style == "on" else "casual"
        rows.append(f"| {name} | {spread(stages)} | {spread(scores)} | {spread(seconds, 1)} | {spread(coins)} | "
                    + ", ".join(f"{k} {v}" for k, v in sorted(causes.items())) + " |")
        print(f"{name:6s}: stage {spread(stages)}  score {spread(scores)}  seconds {spread(seconds, 1)}  "
              f"coins {spread(coins)}  update p99 max {max(r['update']['p99'] for r in runs):.3f} ms")
        if style == "casual" and statistics.median(seconds) < CASUAL_MIN_SECONDS:
            findings.append(f"the casual bot's median run lasts {statistics.median(seconds):.1f} s, under "
                            f"{CASUAL_MIN_SECONDS} s")
        if style == "on" and statistics.median(stages) < BOT_MIN_STAGE:
            findings.append(f"the bot's median stage is {statistics.median(stages):g}, under {BOT_MIN_STAGE}")

    lines = [
        "# Survival and the bots",
        "",
        "Written by `tools/survival/bot_table.py` (do not edit by hand): survival played headless by",
        f"the `--autoplay` bot and by the casual bot (`--autoplay=casual`), {args.runs} runs each with the",
        f"seeds {seeds[0]} to {seeds[-1]}, each on a fresh profile with the default hero, entered through the",
        "survival loading screen. The stage and fruit tables are the game's own: this measures them.",
        "Each figure is the median with the range in brackets; seconds are seconds of play survived.",
        "",
        "| bot | stage reached | score | seconds survived | coins | ended by |",
        "|---|---|---|---|---|---|",
        *rows,
        "",
        "Findings: " + ("; ".join(findings) + "." if findings else
                        f"none (the casual bot's median run lasts at least {CASUAL_MIN_SECONDS} s and the bot's "
                        f"median stage is at least {BOT_MIN_STAGE})."),
        "",
    ]
    with open(args.out, "w") as f:
        f.write("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
