#!/usr/bin/env bash
# Fight frames that never stall: the bot plays level 0 on a fresh profile (its first-play gift
# gives one dragon and one sword, and the bot uses both), headless pinned to one core and in a
# window under Xvfb, REPEATS times each, interleaved. Prints per run the fight frames' update
# plus draw (autoplay.fightFrameMs), the wall time from frame to frame (fightFrameWallMs), the
# items used, the files a fight had to read (lazyLoads) and the time to the first frame
# (firstFrameMs); then the spread of the maxima over the runs.
#
#   bench/fight_stalls.sh [BINARY]      (default build/release/juiceblade)
#   CORE=3 REPEATS=3 LEVEL=0 bench/fight_stalls.sh
#
# The window has the SDL dummy audio device, so sound effects are decoded as with a real one.
# Name the CPU (lscpu) beside the figures.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$root/build/release/juiceblade}"
core="${CORE:-2}"
repeats="${REPEATS:-3}"
level="${LEVEL:-0}"
[ -x "$bin" ] || { echo "no binary at $bin (build with scripts/build.sh first)" >&2; exit 2; }
for tool in taskset xvfb-run; do
  command -v "$tool" > /dev/null || { echo "$tool is missing" >&2; exit 2; }
done
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

frames=3000
for ((r = 1; r <= repeats; ++r)); do
  taskset -c "$core" "$bin" --headless --data-dir "$out/headless-$r" --seed 7 --scene "level:$level" --autoplay \
    --frames "$frames" --report "$out/headless-$r.json" > "$out/headless-$r.log" 2>&1 ||
    { echo "headless run $r failed:" >&2; tail -5 "$out/headless-$r.log" >&2; exit 1; }
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x800x24" "$bin" --data-dir "$out/window-$r" --seed 7 \
    --scene "level:$level" --autoplay --frames "$frames" --report "$out/window-$r.json" > "$out/window-$r.log" 2>&1 ||
    { echo "window run $r failed:" >&2; tail -5 "$out/window-$r.log" >&2; exit 1; }
done

python3 - "$out" "$repeats" <<'TABLE'
import json, sys
out, repeats = sys.argv[1], int(sys.argv[2])
print("| run | fight frames | items | frame ms min / median / p99 / max | wall ms median / p99 / max | lazy loads | first frame ms |")
print("| --- | --- | --- | --- | --- | --- | --- |")
maxima = {}
for kind in ("headless", "window"):
    for r in range(1, repeats + 1):
        rep = json.load(open(f"{out}/{kind}-{r}.json"))
        a = rep["autoplay"]
        f, w = a["fightFrameMs"], a["fightFrameWallMs"]
        maxima.setdefault(kind, []).append((f["max"], w["max"]))
        items = f'{a["items"]["dragon"]} dragon, {a["items"]["sword"]} sword'
        print(f'| {kind} {r} | {a["fightFrames"]} | {items} | {f["min"]:.2f} / {f["median"]:.2f} / {f["p99"]:.2f} / {f["max"]:.2f} '
              f'| {w["median"]:.2f} / {w["p99"]:.2f} / {w["max"]:.2f} | {len(rep["lazyLoads"])} | {rep["firstFrameMs"]:.0f} |')
print()
for kind, values in maxima.items():
    frame = [v[0] for v in values]
    wall = [v[1] for v in values]
    print(f"{kind}: frame max {min(frame):.2f} to {max(frame):.2f} ms, wall max {min(wall):.2f} to {max(wall):.2f} ms")
TABLE
