#!/usr/bin/env bash
# "Retry" on the pause screen in the middle of level 0 starts the level afresh: its tips again,
# then the countdown, then a fight that looks exactly like a fresh one at the same moment (score
# 0, the full level time, an empty screen), with nothing of the abandoned attempt recorded.
set -euo pipefail
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
play="$JB_SRC/tests/data/e2e/level0_play.txt"

# Up to frame 2179 the input as it is; then the pause button (bottom left) and "retry". The
# retried level's tips are pressed 1500 frames after the first attempt's, and the input goes on
# 1500 frames later: the retried fight is then where the fresh one was 1500 frames earlier.
/usr/bin/python3 - "$play" "$out/retry.txt" <<'SHIFT'
import sys
first, again = [], []
for line in open(sys.argv[1]):
    text = line.split("#")[0].strip()
    if not text:
        continue
    frame, event = text.split(" ", 1)
    if int(frame) < 2179:
        first.append(f"{frame} {event}")
    if int(frame) < 1500:
        again.append(f"{int(frame) + 1500} {event}")
lines = first + ["2200 down 0 21 21", "2202 up 0 21 21", "2260 down 0 240 67", "2262 up 0 240 67"] + again
open(sys.argv[2], "w").write("\n".join(lines) + "\n")
SHIFT

"$JB_BIN" --headless --data-dir "$out/fresh" --seed 7 --scene level:0 --frames 1420 --input "$play" \
  --screenshot "$out/fresh-tip.png@1010" --screenshot "$out/fresh-play.png@1420" \
  --report "$out/fresh.json" > "$out/fresh.log" 2>&1 & fresh=$!
"$JB_BIN" --headless --data-dir "$out/retry" --seed 7 --scene level:0 --frames 2920 --input "$out/retry.txt" \
  --screenshot "$out/paused.png@2230" --screenshot "$out/retry-tip.png@2510" \
  --screenshot "$out/retry-play.png@2920" --report "$out/retry.json" > "$out/retry.log" 2>&1
wait $fresh

/usr/bin/python3 - "$out" <<'CHECK'
import json, sys
import numpy as np
from PIL import Image
out = sys.argv[1]

def pixels(name):
    return np.asarray(Image.open(f"{out}/{name}.png").convert("RGB")).astype(int)

# The same pictures, but for the dragon and sword counters (the first tip's gift was taken
# twice) and the top pixel row, which a pushed screen's picture of the fight leaves as it was.
for fresh, retry in (("fresh-tip", "retry-tip"), ("fresh-play", "retry-play")):
    differs = np.abs(pixels(fresh) - pixels(retry)).max(axis=2) > 8
    differs[0, :] = False
    differs[200:, 420:] = False
    ys, xs = np.nonzero(differs)
    assert not differs.any(), f"{retry} differs from {fresh} around x {xs.min()}..{xs.max()}, y {ys.min()}..{ys.max()}"

# The pause screen was up before the retry: its picture of the fight is darkened.
assert pixels("paused").mean() < pixels("fresh-play").mean() * 0.8

retry = json.load(open(f"{out}/retry.json"))
assert retry["sceneChildren"] == ["GameLayer"], retry["sceneChildren"]
assert "fight" not in retry, retry["fight"]
profile = retry["profile"]
assert profile["levelStar0"] == 0 and profile["levelDead0"] == 0 and profile["maxScore0"] == 0, profile
for sound in ("music/readyGo.ogg", "music/tipIn.ogg"):
    assert retry["sounds"]["effects"][sound] == 2, (sound, retry["sounds"]["effects"])
print("level retry ok")
CHECK
