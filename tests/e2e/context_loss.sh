#!/usr/bin/env bash
# The graphics context goes away (as Android takes it in the background) in a real window drawn
# with OpenGL ES 2 under Xvfb: after SDL's reset event the engine makes its textures and render
# targets again by itself, so the frames that follow are those of the same run without the loss.
# Each case runs twice, stepped at 1/60 s a frame and with the same seed: with the reset and
# without it; the last frames must be identical, and the reset must have happened.
set -euo pipefail
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
command -v xvfb-run > /dev/null || { echo "xvfb-run is not installed (scripts/setup-deps.sh installs it)"; exit 1; }

# The level-5 cases close its first tip, wait on the second (a pushed screen over a snapshot of
# the fight, drawn into a render target) and leave the game there.
tip='620 down 1 240 47
622 up 1 240 47'
cases=(
  "menu, textures lost|menu|160|100 device-reset"
  "tip over the fight, textures lost in the background|level:5|800|$tip
760 background
765 device-reset
770 foreground"
  "tip over the fight, render targets reset in the background|level:5|800|$tip
760 background
765 targets-reset
770 foreground"
)
failed=0
for entry in "${cases[@]}"; do
  name="${entry%%|*}"; rest="${entry#*|}"
  scene="${rest%%|*}"; rest="${rest#*|}"
  frames="${rest%%|*}"; events="${rest#*|}"
  printf '%s\n' "$events" > "$out/with.txt"
  grep -v -e 'reset' -e 'background' -e 'foreground' "$out/with.txt" > "$out/without.txt" || true
  # The run without the loss still goes to the background and back where the other does.
  grep -e 'background' -e 'foreground' "$out/with.txt" >> "$out/without.txt" || true
  for run in with without; do
    rm -rf "$out/data-$run"
    xvfb-run -a -s "-screen 0 1280x800x24" "$JB_BIN" --renderer gles2 --fixed-step --seed 3 --verbose \
      --scene "$scene" --frames "$frames" --input "$out/$run.txt" --data-dir "$out/data-$run" \
      --screenshot "$out/$run.png" 2> "$out/$run.log" \
      || { echo "$name: the $run run failed:"; cat "$out/$run.log"; exit 1; }
  done
  grep -q "drawing with opengles2" "$out/with.log" || { echo "$name: not drawn with OpenGL ES 2:"; cat "$out/with.log"; exit 1; }
  if ! grep -q "graphics context .*textures restored" "$out/with.log"; then
    echo "$name: the reset never reached the renderer"; failed=1
  elif grep -q "could not be made again" "$out/with.log"; then
    echo "$name: $(grep "could not be made again" "$out/with.log")"; failed=1
  elif ! cmp -s "$out/with.png" "$out/without.png"; then
    echo "$name: the frame after the reset differs from the run without it"; failed=1
  else
    echo "$name: same frame"
  fi
done
exit "$failed"
