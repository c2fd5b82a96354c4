#!/usr/bin/env bash
# The road a player takes into survival and out again, from a plain start: the logo, the
# start-up loading screen, the main menu (its daily reward taken), the survival button (through
# the menu's fade, inside which the survival loading may finish), the tips, the countdown, play,
# the pause button and the pause screen's menu button, the start-up loading screen and the menu.
set -euo pipefail
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
cat > "$out/road.txt" <<'INPUT'
# the daily reward's button, then (after the menu's intro) the survival button
520 down 0 240 58
522 up 0 240 58
820 down 0 396 120
822 up 0 396 120
# the survival tip's OK
1100 down 0 240 47
1102 up 0 240 47
# play: two swipes, then the pause button and the pause screen's menu button
1400 swipe 30 150 450 170 12
1440 swipe 450 200 30 180 12
1500 down 0 20 20
1502 up 0 20 20
1560 down 0 150 67
1562 up 0 150 67
INPUT
run() {
  "$JB_BIN" --headless --data-dir "$out/$1" --seed 3 --frames "$2" --input "$out/road.txt" \
    --report "$out/$1.json" > "$out/$1.log" 2>&1
}
run tips 1090 & tips=$!
run playing 1490 & playing=$!
run paused 1540 & paused=$!
run back 1800
wait $tips
wait $playing
wait $paused

/usr/bin/python3 - "$out" <<'CHECK'
import json, sys
out = sys.argv[1]
tips, playing, paused, back = (json.load(open(f"{out}/{r}.json")) for r in ("tips", "playing", "paused", "back"))
assert tips["sceneChildren"] == ["RenderTexture", "TipLayer"], tips["sceneChildren"]
assert tips["profile"]["levelEnter28"] == 1, tips["profile"]
assert playing["scene"] == "Scene" and playing["sceneChildren"] == ["SurvivalLayer"], playing["sceneChildren"]
assert playing["survival"]["started"] and playing["survival"]["cause"] == "running", playing["survival"]
assert paused["sceneChildren"] == ["RenderTexture", "PauseLayer"], paused["sceneChildren"]
assert back["sceneChildren"] == ["MainMenu"], back["sceneChildren"]
assert back["survival"]["cause"] == "quit", back["survival"]
assert back["profile"]["levelEnter28"] == 1, back["profile"]
print("survival road:", back["survival"]["seconds"], "s played")
CHECK
