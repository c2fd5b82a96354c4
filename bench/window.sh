#!/usr/bin/env bash
# Window drawing benchmark: the bot plays level fights in a real window under Xvfb, drawn by pixman
# (what a machine without a GPU uses), once in the 960 x 640 window and once full screen on a
# 1920 x 1200 screen (the window moved and resized to the screen, letterboxed to 1800 x 1200), interleaved,
# pinned with taskset to two cores (the main thread and the thread that scales each frame into
# the window), --fixed-step so both sizes play the same frames. Prints the fight frames' draw
# milliseconds on the main thread (drawing plus showing the frame in the window, any wait for the
# present thread included), the present thread's own milliseconds a frame, and the ratio of full
# screen to the window in the same repeat, for each repeat.
#
#   bench/window.sh [BINARY...]     (default build/release/juiceblade; several: interleaved)
#   CORES=10-11 REPEATS=3 LEVELS="0 27" SEED=5 bench/window.sh
#
# Needs xvfb-run and xdotool (scripts/setup-deps.sh installs them).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bins=("$@")
[ ${#bins[@]} -gt 0 ] || bins=("$root/build/release/juiceblade")
cores="${CORES:-2-3}"
repeats="${REPEATS:-3}"
levels="${LEVELS:-0 27}"
seed="${SEED:-5}"
frames="${FRAMES:-1500}"
for bin in "${bins[@]}"; do
  [ -x "$bin" ] || { echo "no binary at $bin (build with scripts/build.sh first)" >&2; exit 2; }
done
for tool in xvfb-run xdotool taskset; do
  command -v "$tool" > /dev/null || { echo "$tool is missing (scripts/setup-deps.sh)" >&2; exit 2; }
done
# One core would make the present thread take turns with the main thread.
[ "$(taskset -c "$cores" nproc)" -ge 2 ] || echo "CORES=$cores is one core: the frames are scaled on the main thread's core" >&2
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

cat > "$out/runs.sh" <<'RUNS'
set -euo pipefail
out="$1" cores="$2" repeats="$3" levels="$4" seed="$5" frames="$6"
shift 6
run() {   # binary, tag, level, full (1: resized to the whole screen)
  taskset -c "$cores" "$1" --renderer pixman --fixed-step --data-dir "$out/data-$2" --seed "$seed" \
    --scene "level:$3" --autoplay --frames "$frames" --report "$out/$2.json" > "$out/$2.log" 2>&1 & local game=$!
  if [ "$4" = 1 ]; then
    local window
    window="$(xdotool search --sync --pid "$game" --name "Juice Blade" | head -1)"
    # Xvfb has no window manager: the window is moved onto the whole screen too, or a quarter of
    # it would lie off the screen (and the X server would copy only what is on it).
    xdotool windowmove "$window" 0 0 windowsize "$window" 1920 1200
  fi
  wait "$game" || { echo "run $2 failed:" >&2; tail -5 "$out/$2.log" >&2; exit 1; }
}
for ((r = 1; r <= repeats; ++r)); do
  for level in $levels; do
    b=0
    for bin in "$@"; do
      b=$((b + 1))
      run "$bin" "b$b-level$level-window-$r" "$level" 0
      run "$bin" "b$b-level$level-full-$r" "$level" 1
    done
  done
done
RUNS
xvfb-run -a -s "-screen 0 1920x1200x24" bash "$out/runs.sh" "$out" "$cores" "$repeats" "$levels" "$seed" "$frames" "${bins[@]}"

python3 - "$out" "$repeats" "$levels" "${bins[@]}" <<'TABLE'
import json, sys
out, repeats, levels, bins = sys.argv[1], int(sys.argv[2]), sys.argv[3].split(), sys.argv[4:]
def fmt(values):
    return " / ".join("-" if v is None else f"{v:.2f}" for v in values)
for b, binary in enumerate(bins, 1):
    if len(bins) > 1:
        print(f"\n{binary}\n")
    print("| fight | window | draw median ms (repeats) | draw p99 ms (repeats) | present thread median ms (repeats) "
          "| full / window, median (repeats) |")
    print("| --- | --- | --- | --- | --- | --- |")
    for level in levels:
        bots = {size: [json.load(open(f"{out}/b{b}-level{level}-{size}-{r}.json"))["autoplay"]
                       for r in range(1, repeats + 1)] for size in ("window", "full")}
        ratios = [f["fightDrawMs"]["median"] / w["fightDrawMs"]["median"] for f, w in zip(bots["full"], bots["window"])]
        for size, name in (("window", "960 x 640"), ("full", "1920 x 1200, full screen")):
            draws = [bot["fightDrawMs"] for bot in bots[size]]
            present = [bot["fightPresentMs"]["median"] if "fightPresentMs" in bot else None for bot in bots[size]]
            ratio = fmt(ratios) if size == "full" else "1"
            print(f"| level {level} | {name} | {fmt(d['median'] for d in draws)} | {fmt(d['p99'] for d in draws)} "
                  f"| {fmt(present)} | {ratio} |")
TABLE
echo
echo "cores $cores, $repeats repeats, seed $seed, $frames frames; $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores online"
