#!/usr/bin/python3
"""Takes the survival screenshots of docs/survival/ headless (480 x 320).

  survival_shots.py [--bin FILE] [--moments FILE] [--out DIR]

Two runs on one profile, each entered through the survival loading screen as the main menu
does. The first plays tests/data/e2e/survival_play.txt with seed 7 on a fresh profile: its
loading screen, countdown, an early stage and its result, a new best. The second is the bot
(--autoplay, seed 1) on the profile the first one left: its tip shows the first run's records,
and ten seconds before its end it is on a late stage with full waves. A cut bomb and the dragon
come from tools/screens/survival_moments (built with the game), because the bots neither cut
bombs nor last the 175 waves that eight cuts of fruit 15 take.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
BUILD = os.path.join(ROOT, "build", "release")
PLAY = os.path.join(ROOT, "tests", "data", "e2e", "survival_play.txt")


def run(binary, data, args, frames, shots=(), report=None):
    cmd = [binary, "--headless", "--data-dir", data, "--scene", "survival", "--frames", str(frames), *args]
    for name, frame in shots:
        cmd += ["--screenshot", f"{name}@{frame}"]
    if report:
        cmd += ["--report", report]
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if report:
        with open(report) as f:
            return json.load(f)
    return None


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--bin", default=os.path.join(BUILD, "juiceblade"))
    p.add_argument("--moments", default=os.path.join(BUILD, "tools", "screens", "survival_moments"))
    p.add_argument("--out", default=os.path.join(ROOT, "docs", "survival"))
    args = p.parse_args(argv)
    os.makedirs(args.out, exist_ok=True)
    shot = lambda name: os.path.join(args.out, name + ".png")

    with tempfile.TemporaryDirectory(prefix="survival-shots-") as work:
        scripted = ["--seed", "7", "--input", PLAY]
        probe = run(args.bin, os.path.join(work, "probe"), scripted, 7000, report=os.path.join(work, "probe.json"))
        end = probe["survival"]["endFrame"]
        profile = os.path.join(work, "profile")
        run(args.bin, profile, scripted, end + 300,
            [(shot("loading"), 40), (shot("countdown"), 760), (shot("early-stage"), 1500),
             (shot("result-new-best"), end + 300)])

        bot = ["--seed", "1", "--autoplay"]
        shutil.copytree(profile, os.path.join(work, "probe2"))
        probe = run(args.bin, os.path.join(work, "probe2"), bot, 18000, report=os.path.join(work, "probe2.json"))
        end = probe["survival"]["endFrame"]
        run(args.bin, profile, bot, end - 600, [(shot("tip-records"), 160), (shot("late-stage"), end - 600)])

        subprocess.run([args.moments, os.path.join(ROOT, "Resources"), args.out], check=True)
    for name in ("loading", "tip-records", "countdown", "early-stage", "late-stage", "cut-bomb", "dragon",
                 "result-new-best"):
        print(shot(name))
    return 0


if __name__ == "__main__":
    sys.exit(main())
