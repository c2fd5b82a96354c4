#!/usr/bin/env bash
# A level entered with --scene level:N goes through its loading screen into the fight: level 0
# stops on its first tip (the first-play gift waits for a press), level 10 has no tips and its
# countdown leads into play. An index outside 0..27 is a bad command line (status 2).
set -euo pipefail
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# The loading time depends on the machine; 900 frames (15 s) leave room for a busy one.
"$JB_BIN" --headless --data-dir "$out/data0" --seed 3 --scene level:0 --frames 900 \
  --screenshot "$out/tip.png" --report "$out/level0.json"
"$JB_BIN" --headless --data-dir "$out/data10" --seed 3 --scene level:10 --frames 900 \
  --report "$out/level10.json"
# Level 28 does not exist: a bad command line, refused before anything runs.
status=0
"$JB_BIN" --headless --data-dir "$out/data28" --seed 3 --scene level:28 --frames 5 \
  --report "$out/level28.json" 2> "$out/level28.log" || status=$?
[ "$status" -eq 2 ] && [ "$(grep -c '^juiceblade: ' "$out/level28.log")" -eq 1 ] && [ ! -e "$out/level28.json" ] \
  || { echo "--scene level:28: status $status"; cat "$out/level28.log"; exit 1; }

/usr/bin/python3 - "$out" <<'CHECK'
import json, sys
from PIL import Image
out = sys.argv[1]

level0 = json.load(open(f"{out}/level0.json"))
assert level0["sceneChildren"] == ["RenderTexture", "TipLayer"], level0["sceneChildren"]
assert level0["profile"]["currentLevel"] == 0, level0["profile"]["currentLevel"]
effects = level0["sounds"]["effects"]
assert effects.get("music/tipIn.ogg") == 1, effects
assert "music/readyGo.ogg" not in effects, effects
# The gift panel has dropped in: above its text, the middle of the screen is its light board.
tip = Image.open(f"{out}/tip.png").convert("RGB")
assert tip.size == (480, 320), tip.size
r, g, b = tip.getpixel((240, 110))
assert min(r, g, b) > 180, (r, g, b)

level10 = json.load(open(f"{out}/level10.json"))
assert level10["sceneChildren"] == ["GameLayer"], level10["sceneChildren"]
assert level10["profile"]["currentLevel"] == 10, level10["profile"]["currentLevel"]
effects = level10["sounds"]["effects"]
for sound in ("music/tipIn.ogg", "music/apple.ogg", "music/readyGo.ogg"):
    assert effects.get(sound) == 1, (sound, effects)
assert effects.get("music/fruitIn.ogg", 0) > 0, effects

print("level road ok")
CHECK
