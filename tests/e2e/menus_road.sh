#!/usr/bin/env bash
# The whole road from a plain start with a fresh data folder, through the touch path only: the
# logo, the loading screen, the main menu (its daily reward collected, its intro played), LEVELS,
# level 0 started on the level select and won with the fixed input of level0_play.txt, the card
# flip and the result's gift, "next" back to the level select, which shows level 1 open and
# level 0's three stars; then Back opens the exit dialog, whose close button saves and ends the
# program with status 0. Back pressed on the logo, on the loading screen and during the fades
# changes nothing. The menus play their music, the fight none.
set -euo pipefail
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
play="$JB_SRC/tests/data/e2e/level0_play.txt"

# Design points of the buttons pressed (the reference frame times 0.6 and 0.667).
cat > "$out/menus.txt" <<'INPUT'
# Back on the logo and on the start-up loading screen.
60 back
121 back
# The daily reward's button, then LEVELS once the intro is over; Back during the fade.
200 down 0 240 57
203 up 0 240 57
450 down 0 240 120
453 up 0 240 120
490 back
# Level 0, the selected one: one press starts it.
600 down 0 96 227
603 up 0 96 227
INPUT

# First the menus alone: the frame the level's loading screen begins in.
"$JB_BIN" --headless --data-dir "$out/probe" --seed 7 --input "$out/menus.txt" --frames 700 \
  --report "$out/probe.json" > "$out/probe.log" 2>&1
start="$(jq -r '.scenesVisited as $s | .sceneFrames as $f | [range(0; $s|length) | select($s[.] == "LoadingLayer") | $f[.]][0]' "$out/probe.json")"
[ "$start" != "null" ] || { echo "the level never started:"; jq -c '.scenesVisited' "$out/probe.json"; exit 1; }
shift=$((start - 1))

# The fight as level0_play.txt plays it from its loading screen, then (in fight frames) the card
# flip's free card and its close button, the result's gift and "next"; on the level select Back
# and the exit dialog's close button.
{
  cat "$out/menus.txt"
  awk -v shift="$shift" '/^[0-9]/ { $1 = $1 + shift } { print }' "$play"
  awk -v shift="$shift" '{ $1 = $1 + shift; print }' <<'INPUT'
4086 down 0 240 113
4089 up 0 240 113
4636 down 0 456 293
4639 up 0 456 293
4786 down 0 240 47
4789 up 0 240 47
4986 down 0 324 57
4989 up 0 324 57
5100 back
5110 back
5200 down 0 456 293
5203 up 0 456 293
INPUT
} > "$out/road.txt"
levels_shot=$((shift + 5090))
dialog_shot=$((shift + 5190))

status=0
"$JB_BIN" --headless --verbose --data-dir "$out/data" --seed 7 --input "$out/road.txt" --frames $((shift + 6000)) \
  --screenshot "$out/levels.png@$levels_shot" --screenshot "$out/dialog.png@$dialog_shot" \
  --report "$out/road.json" > "$out/road.log" 2>&1 || status=$?
[ "$status" = 0 ] || { echo "exit status $status"; tail -20 "$out/road.log"; exit 1; }

/usr/bin/python3 - "$out" "$shift" <<'CHECK'
import json, sys
import xml.etree.ElementTree as ET
from PIL import Image
out, shift = sys.argv[1], int(sys.argv[2])
# The probe ended in the level's first second: the level select's page music is paused there,
# since fights play no music.
probe = json.load(open(f"{out}/probe.json"))
assert probe["sounds"]["music"] == {"state": "paused", "path": "music/bkg1.ogg"}, probe["sounds"]["music"]
report = json.load(open(f"{out}/road.json"))
scenes = report["scenesVisited"]
assert scenes[:5] == ["LogoLayer", "StartLoading", "MainMenu", "LevelSelectLayer", "LoadingLayer"], scenes
assert scenes[-1] == "LevelSelectLayer" and "GameLayer" in scenes, scenes
assert scenes.count("MainMenu") == 1 and scenes.count("LevelSelectLayer") == 2, scenes
# The close button ended the run before its last frame.
assert report["frames"] < shift + 6000, report["frames"]

saved = {e.tag: int(e.get("value")) for e in ET.parse(f"{out}/data/config.xml").getroot()}
fight = report["fight"]
assert fight["level"] == 0 and fight["stars"] == 3, fight
expected = {"levelStar0": 3, "maxScore0": fight["score"], "unLockMaxLevel": 1, "currentLevel": 1,
            "levelEnter0": 1, "firstGift": 0, "firstLogIn": 0, "month": saved["month"]}
wrong = {k: (saved.get(k), v) for k, v in expected.items() if saved.get(k) != v}
assert not wrong, f"saved profile (saved, expected): {wrong}"
assert saved["month"] >= 1 and saved["index"] == 1, "the daily reward was collected and saved"

log = open(f"{out}/road.log").read()
assert log.count('"eventId":"18"') == 1, "one exit event"

def pixel(image, x, y):
    return image.getpixel((int(x), int(320 - y)))

levels = Image.open(f"{out}/levels.png").convert("RGB")
# Level 0's three stars are filled (yellow); level 1's button is as bright as level 0's and
# level 2's is grey.
for x, y in ((66, 193.6), (96, 187), (126, 193.6)):
    r, g, b = pixel(levels, x, y)
    assert r > 230 and g > 190 and b < 170, ("star", x, y, (r, g, b))
open1, open0, locked = (pixel(levels, x, 242) for x in (172, 76, 268))
assert sum(open1) > 1.5 * sum(locked) and abs(sum(open1) - sum(open0)) < 30, (open0, open1, locked)

# The exit dialog's panel covers the middle of the screen.
dialog = Image.open(f"{out}/dialog.png").convert("RGB")
r, g, b = pixel(dialog, 240, 200)
assert r > 200 and g > 200 and b > 170, ("panel", (r, g, b))
print("menus road: level 0 won with", fight, "scenes", scenes)
CHECK
