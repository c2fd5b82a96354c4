#!/usr/bin/env bash
# Takes the daily reward's and the lucky wheel's screenshots (480 x 320, headless) into
# docs/rewards/ or the folder given, each reached from a plain start through the touch path, the
# days set with --clock: the dialog on a plain step (day 3) and on the gift step (day 8), the gift
# opened, then on the wheel from the main menu's luck button: at rest, racing, landed with the coin
# rain of the first spin, and the flash with fireworks of the third.
#   tools/rewards/screens.sh [OUT_DIR]     (JB_BIN: the game binary, default build/release/juiceblade)
set -euo pipefail
src="$(cd "$(dirname "$0")/../.." && pwd)"
bin="${JB_BIN:-$src/build/release/juiceblade}"
dest="${1:-$src/docs/rewards}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$dest"

day() {   # DAY FRAMES ARGS...: a headless run at 10:00 on that day of June 2025
  local d="$1" frames="$2"
  shift 2
  "$bin" --headless --data-dir "$work/data" --seed 5 --clock "2025-06-$d 10:00:00" --frames "$frames" "$@" \
    > "$work/last.log" 2>&1
}
tap() { echo "$1 down 0 $2 $3"; echo "$(($1 + 3)) up 0 $2 $3"; }
tap 200 240 57 > "$work/get.txt"                          # the dialog's GET
{ tap 200 240 57; tap 240 240 67; } > "$work/gift.txt"    # GET, then the gift's GET FREE

day 01 260 --input "$work/get.txt"
day 02 260 --input "$work/get.txt"
day 03 260 --input "$work/get.txt" --screenshot "$dest/daily-step.png@190"
for d in 04 05 06 07; do day $d 260 --input "$work/get.txt"; done
day 08 300 --input "$work/gift.txt" --screenshot "$dest/daily-gift-step.png@190" --screenshot "$dest/daily-gift.png@230"

# The evening of day 8: no dialog; the luck button after the intro, three spins at normal speed.
{ tap 480 39 32; tap 620 240 113; tap 1100 240 113; tap 1500 240 113; } > "$work/wheel.txt"
"$bin" --headless --verbose --data-dir "$work/data" --seed 5 --clock "2025-06-08 20:00:00" --frames 1830 \
  --input "$work/wheel.txt" --screenshot "$dest/wheel-rest.png@600" --screenshot "$dest/wheel-racing.png@700" \
  --screenshot "$dest/wheel-coin-rain.png@1000" --screenshot "$dest/wheel-flash.png@1802" \
  --screenshot "$dest/wheel-fireworks.png@1826" > "$work/last.log" 2>&1
grep -c "spin pays" "$work/last.log" | grep -qx 3 || { echo "the wheel did not spin three times"; cat "$work/last.log"; exit 1; }
echo "screenshots in $dest"
