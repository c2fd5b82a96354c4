#!/usr/bin/env bash
# Headless drawing: pixman by default, SDL's software renderer with --renderer sdl, an unknown
# backend (or gles2, which draws in a window only) refused with status 2. The same run writes the
# same PNG bytes, and both backends show the same picture to the eye (they differ only at edges).
set -euo pipefail
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

run() {  # name, extra options...
  local name="$1"
  shift
  "$JB_BIN" --headless --data-dir "$out/$name" --seed 11 --scene level:5 --autoplay --frames 420 \
    --screenshot "$out/$name.png@400" --report "$out/$name.json" "$@" > "$out/$name.log" 2>&1
}
run first & first=$!
run again & again=$!
run sdl --renderer sdl
wait $first
wait $again
cmp "$out/first.png" "$out/again.png"

/usr/bin/python3 - "$out" <<'CHECK'
import json, sys
from PIL import Image, ImageChops, ImageStat
out = sys.argv[1]
assert json.load(open(f"{out}/first.json"))["renderer"] == "pixman"
assert json.load(open(f"{out}/sdl.json"))["renderer"] == "software"
a = Image.open(f"{out}/first.png").convert("RGB")
b = Image.open(f"{out}/sdl.png").convert("RGB")
assert a.size == b.size == (480, 320), (a.size, b.size)
diff = ImageChops.difference(a, b).convert("L")
mean = ImageStat.Stat(diff).mean[0]
far = sum(1 for v in diff.getdata() if v > 32) / (480 * 320)
assert mean < 8 and far < 0.12, (mean, far)
print(f"backends agree: mean difference {mean:.2f}, {far:.2%} of pixels off by more than 32")
CHECK

# An unknown renderer, and OpenGL ES 2 (a window's) headless, are bad command lines.
for bad in "opengl|renderer takes pixman, sdl or gles2" "gles2|draws in a window only"; do
  set +e
  "$JB_BIN" --headless --renderer "${bad%%|*}" --frames 1 2> "$out/usage.txt"
  status=$?
  set -e
  [ "$status" -eq 2 ] && grep -q "${bad#*|}" "$out/usage.txt" \
    || { echo "--renderer ${bad%%|*}: status $status"; cat "$out/usage.txt"; exit 1; }
done
