#!/usr/bin/env bash
# Fight frames that never stall: the bot plays level 0 on a fresh profile (its first-play gift
# gives one dragon and one sword, and the bot uses both), headless pinned to one core and in a
# window under Xvfb, REPEATS times each, interleaved. Prints per run the fight frames' update
# plus draw (autoplay.fightFrameMs), the wall time from frame to frame (fightFrameWallMs), the
# items used, the files a fight had to read (lazyLoads) and the time to the first frame
# (firstFrameMs); then the spread of the maxima over the runs. Several binaries (a build before
# and after a change) take turns in every repeat, and the table names each run's binary.
#
#   bench/fight_stalls.sh [BINARY...]      (default build/release/juiceblade)
#   CORE=3 REPEATS=3 LEVEL=0 BUSY_DISK=1 bench/fight_stalls.sh
#
# BUSY_DISK=1 keeps the disk of the data folders busy during the runs (two dd writers of 4 MiB
# blocks with O_DIRECT, as other builds on a shared machine do): an fsync then takes 10 ms and
# more. The window has the SDL dummy audio device, so sound effects are decoded as with a real
# one. Name the CPU (lscpu) beside the figures.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bins=("$@")
[ "${#bins[@]}" -gt 0 ] || bins=("$root/build/release/juiceblade")
core="${CORE:-2}"
repeats="${REPEATS:-3}"
level="${LEVEL:-0}"
for bin in "${bins[@]}"; do
  [ -x "$bin" ] || { echo "no binary at $bin (build with scripts/build.sh first)" >&2; exit 2; }
done
for tool in taskset xvfb-run; do
  command -v "$tool" > /dev/null || { echo "$tool is missing" >&2; exit 2; }
done
out="$(mktemp -d)"
writers=()
trap 'for w in "${writers[@]}"; do kill "$w" 2> /dev/null || true; done; wait; rm -rf "$out"' EXIT
if [ "${BUSY_DISK:-0}" = 1 ]; then
  for w in 1 2; do
    (while :; do dd if=/dev/zero of="$out/busy-$w" bs=4M count=64 oflag=direct status=none || exit; done) &
    writers+=("$!")
  done
fi

frames=3000
for ((r = 1; r <= repeats; ++r)); do
  for ((b = 0; b < ${#bins[@]}; ++b)); do
    bin="${bins[$b]}"
    run="$b-$r"
    taskset -c "$core" "$bin" --headless --data-dir "$out/headless-$run" --seed 7 --scene "level:$level" --autoplay \
      --frames "$frames" --report "$out/headless-$run.json" > "$out/headless-$run.log" 2>&1 ||
      { echo "headless run $run failed:" >&2; tail -5 "$out/headless-$run.log" >&2; exit 1; }
    SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x800x24" "$bin" --data-dir "$out/window-$run" --seed 7 \
      --scene "level:$level" --autoplay --frames "$frames" --report "$out/window-$run.json" > "$out/window-$run.log" 2>&1 ||
      { echo "window run $run failed:" >&2; tail -5 "$out/window-$run.log" >&2; exit 1; }
  done
done

python3 - "$out" "$repeats" "${bins[@]}" <<'TABLE'
import json, sys
out, repeats, bins = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
print("| run | fight frames | items | frame ms min / median / p99 / max | wall ms median / p99 / max | lazy loads | first frame ms |")
print("| --- | --- | --- | --- | --- | --- | --- |")
maxima = {}
for kind in ("headless", "window"):
    for b, binary in enumerate(bins):
        name = f"{kind} ({binary})" if len(bins) > 1 else kind
        for r in range(1, repeats + 1):
            rep = json.load(open(f"{out}/{kind}-{b}-{r}.json"))
            a = rep["autoplay"]
            f, w = a["fightFrameMs"], a["fightFrameWallMs"]
            maxima.setdefault(name, []).append((f["max"], w["max"]))
            items = f'{a["items"]["dragon"]} dragon, {a["items"]["sword"]} sword'
            print(f'| {name} {r} | {a["fightFrames"]} | {items} | {f["min"]:.2f} / {f["median"]:.2f} / {f["p99"]:.2f} / {f["max"]:.2f} '
                  f'| {w["median"]:.2f} / {w["p99"]:.2f} / {w["max"]:.2f} | {len(rep["lazyLoads"])} | {rep["firstFrameMs"]:.0f} |')
print()
for name, values in maxima.items():
    frame = [v[0] for v in values]
    wall = [v[1] for v in values]
    print(f"{name}: frame max {min(frame):.2f} to {max(frame):.2f} ms, wall max {min(wall):.2f} to {max(wall):.2f} ms")
TABLE
