#!/usr/bin/env bash
# Takes the menus' screenshots (480 x 320, headless) into docs/menus/ or the folder given:
# the logo, the main menu in its intro, in its idle loop and with both switches off, the level
# select on each page for a fresh profile and for one with stars, and the exit dialog over the
# main menu and over the level select. Every screen is reached through the touch path from a
# start the game offers (a plain start, --scene menu or --scene levels), in English.
#   tools/menus/screens.sh [OUT_DIR]     (JB_BIN: the game binary, default build/release/juiceblade)
set -euo pipefail
src="$(cd "$(dirname "$0")/../.." && pwd)"
bin="${JB_BIN:-$src/build/release/juiceblade}"
dest="${1:-$src/docs/menus}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$dest"
clock="2027-01-03 12:00:00"

game() {   # DATA_DIR ARGS...: a headless run on that day with a fixed seed
  local data="$1"
  shift
  "$bin" --headless --data-dir "$data" --seed 5 --clock "$clock" --language en "$@" > "$work/last.log" 2>&1
}
fresh() {   # a copy of a prepared data folder
  rm -rf "$work/$2"
  cp -r "$work/$1" "$work/$2"
  rm -f "$work/$2/juiceblade.lock"
}

# A plain start: the logo, then today's daily reward collected, so that the menus show no dialog.
cat > "$work/collect.txt" <<'INPUT'
200 down 0 240 57
203 up 0 240 57
INPUT
game "$work/base" --input "$work/collect.txt" --frames 260 --screenshot "$dest/logo.png@60"

# The same profile with stars on the first 17 levels and level 17 open.
fresh base stars
/usr/bin/python3 - "$work/stars/config.xml" <<'EDIT'
import re, sys
path = sys.argv[1]
text = open(path).read()
def put(name, value):
    global text
    text, n = re.subn(r'<%s value="[^"]*"/>' % name, '<%s value="%d"/>' % (name, value), text)
    assert n == 1, name
for level in range(17):
    put("levelStar%d" % level, (1, 3, 2, 3)[level % 4])
    put("maxScore%d" % level, 500 + 10 * level)
put("unLockMaxLevel", 17)
put("currentLevel", 0)
open(path, "w").write(text)
EDIT

# The main menu: the slice of the intro, the idle loop, both switches off, the exit dialog.
fresh base menu
cat > "$work/menu.txt" <<'INPUT'
# the music switch and the effect switch, then Back
300 down 0 20 296
302 up 0 20 296
320 down 0 54 296
322 up 0 54 296
400 back
INPUT
game "$work/menu" --scene menu --frames 480 --input "$work/menu.txt" \
  --screenshot "$dest/main-intro.png@55" --screenshot "$dest/main-idle.png@260" \
  --screenshot "$dest/main-switches-off.png@360" --screenshot "$dest/exit-over-menu.png@470"

# The level select, page by page with the right arrow, then Back.
cat > "$work/pages.txt" <<'INPUT'
60 down 0 462 160
62 up 0 462 160
120 down 0 462 160
122 up 0 462 160
180 down 0 462 160
182 up 0 462 160
INPUT
for profile in base stars; do
  name=$([ "$profile" = base ] && echo fresh || echo stars)
  fresh "$profile" "levels-$profile"
  game "$work/levels-$profile" --scene levels --frames 240 --input "$work/pages.txt" \
    --screenshot "$dest/levels-$name-page0.png@50" --screenshot "$dest/levels-$name-page1.png@110" \
    --screenshot "$dest/levels-$name-page2.png@170" --screenshot "$dest/levels-$name-page3.png@230"
done
fresh stars exit-levels
printf '30 back\n' > "$work/back.txt"
game "$work/exit-levels" --scene levels --frames 100 --input "$work/back.txt" --screenshot "$dest/exit-over-levels.png@100"
ls "$dest"/*.png
