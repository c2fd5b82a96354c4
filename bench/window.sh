#!/usr/bin/env bash
# Window drawing benchmark: the bot plays level fights in a real window under Xvfb, drawn by pixman
# (what a machine without a GPU uses), once in the 960 x 640 window and once full screen on a
# 1920 x 1200 screen (the window resized to the screen, letterboxed to 1800 x 1200), interleaved,
# pinned with taskset, --fixed-step so both sizes play the same frames. Prints the fight frames'
# draw milliseconds (drawing plus showing the frame in the window) and the ratio of full screen to
# the window in the same repeat, then the spread of that ratio over the repeats.
#
#   bench/window.sh [BINARY]        (default build/release/juiceblade)
#   CORES=10-11 REPEATS=3 LEVELS="0 27" SEED=5 bench/window.sh
#
# Needs xvfb-run and xdotool (scripts/setup-deps.sh installs them).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$root/build/release/juiceblade}"
cores="${CORES:-2}"
repeats="${REPEATS:-3}"
levels="${LEVELS:-0 27}"
seed="${SEED:-5}"
frames="${FRAMES:-1500}"
[ -x "$bin" ] || { echo "no binary at $bin (build with scripts/build.sh first)" >&2; exit 2; }
for tool in xvfb-run xdotool taskset; do
  command -v "$tool" > /dev/null || { echo "$tool is missing (scripts/setup-deps.sh)" >&2; exit 2; }
done
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

cat > "$out/runs.sh" <<'RUNS'
set -euo pipefail
bin="$1" out="$2" cores="$3" repeats="$4" levels="$5" seed="$6" frames="$7"
run() {   # tag, level, full (1: resized to the whole screen)
  taskset -c "$cores" "$bin" --renderer pixman --fixed-step --data-dir "$out/data-$1" --seed "$seed" \
    --scene "level:$2" --autoplay --frames "$frames" --report "$out/$1.json" > "$out/$1.log" 2>&1 & local game=$!
  if [ "$3" = 1 ]; then
    local window
    window="$(xdotool search --sync --pid "$game" --name "Juice Blade" | head -1)"
    xdotool windowsize "$window" 1920 1200
  fi
  wait "$game" || { echo "run $1 failed:" >&2; tail -5 "$out/$1.log" >&2; exit 1; }
}
for ((r = 1; r <= repeats; ++r)); do
  for level in $levels; do
    run "level$level-window-$r" "$level" 0
    run "level$level-full-$r" "$level" 1
  done
done
RUNS
xvfb-run -a -s "-screen 0 1920x1200x24" bash "$out/runs.sh" "$bin" "$out" "$cores" "$repeats" "$levels" "$seed" "$frames"

python3 - "$out" "$repeats" $levels <<'TABLE'
import json, statistics, sys
out, repeats, levels = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
print("| fight | window | draw median ms (repeats) | draw p99 ms (repeats) | full / window, median (repeats) |")
print("| --- | --- | --- | --- | --- |")
for level in levels:
    runs = {size: [json.load(open(f"{out}/level{level}-{size}-{r}.json"))["autoplay"]["fightDrawMs"]
                   for r in range(1, repeats + 1)] for size in ("window", "full")}
    ratios = [f["median"] / w["median"] for f, w in zip(runs["full"], runs["window"])]
    for size, name in (("window", "960 x 640"), ("full", "1920 x 1200, full screen")):
        med = " / ".join(f"{d['median']:.2f}" for d in runs[size])
        p99 = " / ".join(f"{d['p99']:.2f}" for d in runs[size])
        ratio = " / ".join(f"{x:.2f}" for x in ratios) if size == "full" else "1"
        print(f"| level {level} | {name} | {med} | {p99} | {ratio} |")
TABLE
echo
echo "cores $cores, $repeats repeats, seed $seed, $frames frames; $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores online"
