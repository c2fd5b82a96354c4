#!/usr/bin/env bash
# Memory benchmark: the bot plays a level fight headless with both backends and in a 960 x 640
# window under Xvfb (pixman, then SDL_Renderer on Mesa's GL), interleaved, REPEATS times each.
# Prints the texture memory the fight holds at its end (the report's "textureBytes") and the
# process's peak resident memory (/usr/bin/time's maximum resident set size), each repeat.
#
#   bench/memory.sh [BINARY]        (default build/release/juiceblade)
#   REPEATS=3 LEVEL=27 SEED=5 FRAMES=1500 bench/memory.sh
#
# Needs xvfb-run and GNU time (scripts/setup-deps.sh installs both).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$root/build/release/juiceblade}"
repeats="${REPEATS:-3}"
level="${LEVEL:-27}"
seed="${SEED:-5}"
frames="${FRAMES:-1500}"
[ -x "$bin" ] || { echo "no binary at $bin (build with scripts/build.sh first)" >&2; exit 2; }
for tool in xvfb-run /usr/bin/time; do
  command -v "$tool" > /dev/null || { echo "$tool is missing (scripts/setup-deps.sh)" >&2; exit 2; }
done
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

cat > "$out/runs.sh" <<'RUNS'
set -euo pipefail
bin="$1" out="$2" repeats="$3" level="$4" seed="$5" frames="$6"
run() {   # tag, then the game's own options
  local tag="$1"; shift
  /usr/bin/time -f "%M" -o "$out/$tag.rss" "$bin" "$@" --data-dir "$out/data-$tag" --seed "$seed" \
    --scene "level:$level" --autoplay --frames "$frames" --report "$out/$tag.json" > "$out/$tag.log" 2>&1 ||
    { echo "run $tag failed:" >&2; tail -5 "$out/$tag.log" >&2; exit 1; }
}
for ((r = 1; r <= repeats; ++r)); do
  run "headless-sdl-$r" --headless --renderer sdl
  run "headless-pixman-$r" --headless --renderer pixman
  run "window-pixman-$r" --renderer pixman --fixed-step
  run "window-sdl-$r" --renderer sdl --fixed-step
done
RUNS
xvfb-run -a -s "-screen 0 1280x800x24" bash "$out/runs.sh" "$bin" "$out" "$repeats" "$level" "$seed" "$frames"

/usr/bin/python3 - "$out" "$repeats" "$level" <<'TABLE'
import json, sys
out, repeats, level = sys.argv[1], int(sys.argv[2]), sys.argv[3]
names = {"headless-sdl": "headless, SDL's software renderer", "headless-pixman": "headless, pixman",
         "window-pixman": "960 x 640 window, pixman", "window-sdl": "960 x 640 window, SDL_Renderer on GL"}
print(f"| level {level} | texture MB (repeats) | peak resident MB (repeats) |")
print("| --- | --- | --- |")
for tag, name in names.items():
    textures, peaks = [], []
    for r in range(1, repeats + 1):
        report = json.load(open(f"{out}/{tag}-{r}.json"))
        textures.append(f"{report['textureBytes'] / 1e6:.1f}")
        peaks.append(f"{int(open(f'{out}/{tag}-{r}.rss').read().split()[-1]) / 1024:.0f}")
    print(f"| {name} | {' / '.join(textures)} | {' / '.join(peaks)} |")
TABLE
echo
echo "$repeats repeats, level $level, seed $seed, $frames frames; $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores online"
