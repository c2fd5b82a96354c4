#!/usr/bin/env bash
# Headless drawing benchmark: the bot plays levels 0, 3, 9, 16, 23 and 27 and a survival run,
# bench_survival plays the busiest survival moment (stage 20's waves at the shortest interval, a
# finger sweeping, the dragon again and again), and the menus of a first hour are shown (the
# level select; the main menu after the day's gift is collected; the daily reward's dialog; the
# lucky wheel, opened from the main menu, two spins; the hero, weapon and item shops), each with
# both headless backends (SDL's software renderer, the reference, and pixman), pinned to one
# core, the backends interleaved in one run. Prints one table of the fight frames (a menu: every
# frame of its run, the screens before it included; update and draw milliseconds,
# draw calls and triangles) with each backend's draw ratio to sdl, and the spread of pixman's
# median ratio over the repeats.
#
#   bench/render.sh [BINARY]        (default build/release/juiceblade; bench_survival beside it
#                                    in bench/)
#   CORE=3 REPEATS=3 SEED=5 bench/render.sh
#
# Each figure is the median over REPEATS runs. Compare ratios, not absolute times, and name the
# CPU (lscpu) beside any absolute figure.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$root/build/release/juiceblade}"
core="${CORE:-2}"
repeats="${REPEATS:-3}"
seed="${SEED:-5}"
busiest="$(dirname "$bin")/bench/bench_survival"
[ -x "$bin" ] || { echo "no binary at $bin (build with cmake --preset release first)" >&2; exit 2; }
[ -x "$busiest" ] || { echo "no $busiest (build the release tree's benchmarks)" >&2; exit 2; }
command -v taskset > /dev/null || { echo "taskset is missing (util-linux)" >&2; exit 2; }
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# Taps in design points, as a finger: the daily reward's GET once the main menu shows it, the
# main menu's luck button after its intro, the wheel's SPIN (a spin and its payout take about
# 400 frames).
tap() { echo "$1 down 0 $2 $3"; echo "$(($1 + 3)) up 0 $2 $3"; }
tap 200 240 57 > "$out/collect.txt"
{ tap 200 240 57; tap 480 39 32; tap 560 240 113; tap 1000 240 113; } > "$out/wheel.txt"

# name, --scene, frames (a level's fight ends before 3000 frames; survival runs 90 s); a menu's
# run has a fresh profile on the day of --clock, the gift of the day not yet collected
cases=("level 0:level:0:3000" "level 3:level:3:3000" "level 9:level:9:3000" "level 16:level:16:3000"
       "level 23:level:23:3000" "level 27:level:27:3000" "survival, bot:survival:5400"
       "level select:levels:600" "main menu:menu:900" "daily reward:menu:600" "lucky wheel:menu:1500"
       "hero shop:heroes:600" "weapon shop:weapons:600" "item shop:items:600")
for ((r = 1; r <= repeats; ++r)); do
  for c in "${cases[@]}"; do
    IFS=: read -r name scene arg frames <<< "$c"
    [ "$scene" = level ] && scene="level:$arg" || frames="$arg"
    case "$scene" in
      level:* | survival) play=(--autoplay) ;;
      *) play=(--clock "2025-06-01 10:00:00") ;;
    esac
    [ "$name" = "main menu" ] && play+=(--input "$out/collect.txt")
    [ "$name" = "lucky wheel" ] && play+=(--input "$out/wheel.txt")
    for backend in sdl pixman; do
      tag="${name// /}-$backend-$r"
      taskset -c "$core" "$bin" --headless --renderer "$backend" --data-dir "$out/$tag" --seed "$seed" \
        --scene "$scene" "${play[@]}" --frames "$frames" --report "$out/$tag.json" > "$out/$tag.log" 2>&1 ||
        { echo "run $tag failed:" >&2; tail -5 "$out/$tag.log" >&2; exit 1; }
    done
  done
  taskset -c "$core" "$busiest" --benchmark_format=json > "$out/busiest-$r.json" 2> "$out/busiest-$r.log" ||
    { echo "bench_survival failed:" >&2; tail -5 "$out/busiest-$r.log" >&2; exit 1; }
done

python3 - "$out" "$repeats" "${cases[@]}" <<'TABLE'
import json, statistics, sys
out, repeats = sys.argv[1], int(sys.argv[2])
cases = [c.split(":")[0] for c in sys.argv[3:]]
fights = {c.split(":")[0] for c in sys.argv[3:] if c.split(":")[1] in ("level", "survival")}
def figures(name, backend):
    reports = [json.load(open(f"{out}/{name.replace(' ', '')}-{backend}-{r}.json")) for r in range(1, repeats + 1)]
    # A menu: every frame of the run; a fight: the bot's fight frames.
    menu = name not in fights
    runs = reports if menu else [report["autoplay"] for report in reports]
    k = (lambda key: key) if menu else (lambda key: "fight" + key[0].upper() + key[1:])
    pick = lambda key, q: statistics.median(run[k(key)][q] for run in runs)
    each = lambda key: [run[k(key)]["median"] for run in runs]
    return {"upd50": pick("updateMs", "median"), "upd99": pick("updateMs", "p99"),
            "draw50": pick("drawMs", "median"), "draw99": pick("drawMs", "p99"), "draws": each("drawMs"),
            "calls99": pick("drawCalls", "p99"), "tris99": pick("triangles", "p99"),
            "frames": statistics.median(run["framesDrawn" if menu else "fightFrames"] for run in runs)}
def busiest(backend):
    runs = []
    for r in range(1, repeats + 1):
        for b in json.load(open(f"{out}/busiest-{r}.json"))["benchmarks"]:
            if b["name"].split("/")[1] == ("0" if backend == "pixman" else "1"):
                runs.append(b)
    pick = lambda key: statistics.median(run[key] for run in runs)
    return {"upd50": pick("update_median_ms"), "upd99": pick("update_p99_ms"), "draw50": pick("draw_median_ms"),
            "draw99": pick("draw_p99_ms"), "calls99": pick("draw_calls_p99"), "tris99": pick("triangles_p99"),
            "frames": pick("iterations"), "draws": [run["draw_median_ms"] for run in runs]}
print("| fight | backend | frames | update median ms | update p99 ms | draw median ms | draw p99 ms | draw calls p99 | triangles p99 | draw median / sdl | draw p99 / sdl | draw median / sdl, each repeat |")
print("| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |")
# The busiest survival moment after the level select, where the table has always had it.
rows = cases[:cases.index("level select") + 1] + ["survival, busiest moment"] + cases[cases.index("level select") + 1:]
for name in rows:
    get = busiest if name.endswith("busiest moment") else (lambda backend, name=name: figures(name, backend))
    ref = get("sdl")
    for backend in ("sdl", "pixman"):
        f = ref if backend == "sdl" else get(backend)
        print(f"| {name} | {backend} | {int(f['frames'])} | {f['upd50']:.3f} | {f['upd99']:.3f} | {f['draw50']:.3f} | "
              f"{f['draw99']:.3f} | {int(f['calls99'])} | {int(f['tris99'])} | {f['draw50'] / ref['draw50']:.2f} | "
              f"{f['draw99'] / ref['draw99']:.2f} | {' / '.join(f'{a / b:.2f}' for a, b in zip(f['draws'], ref['draws']))} |")
TABLE
echo
echo "core $core, $repeats runs each; $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores online"
