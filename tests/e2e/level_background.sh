#!/usr/bin/env bash
# Going to the background in the middle of level 0 opens the pause screen over the fight; after
# the foreground, "resume" continues the same fight: played on with the rest of the input, it
# ends exactly as the same input ends without the pause (same score, coins and stars).
set -euo pipefail
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
play="$JB_SRC/tests/data/e2e/level0_play.txt"

# The input has no swipe from frame 2179 to 2277. The fight is updated for the last time before
# the pause in frame 2230 (the foreground frame, before the pause scene takes over) and again
# from frame 2293 on, after the resume button's release in 2292: so everything that follows
# frame 2200 comes 92 frames later.
/usr/bin/python3 - "$play" "$out/paused.txt" <<'SHIFT'
import sys
lines = []
for line in open(sys.argv[1]):
    text = line.split("#")[0].strip()
    if not text:
        continue
    frame, event = text.split(" ", 1)
    frame = int(frame)
    assert not 2179 <= frame <= 2277, f"the input has an event at {frame}"
    lines.append(f"{frame + 92 if frame > 2200 else frame} {event}")
lines += ["2200 background", "2230 foreground", "2290 down 0 330 67", "2292 up 0 330 67"]
open(sys.argv[2], "w").write("\n".join(lines) + "\n")
SHIFT

run() {
  "$JB_BIN" --headless --data-dir "$out/$1" --seed 7 --scene level:0 --frames "$2" --input "$3" \
    --report "$out/$1.json" > "$out/$1.log" 2>&1
}
run plain 3760 "$play" & plain=$!
run paused 3852 "$out/paused.txt" & paused=$!
run pausing 2280 "$out/paused.txt"
wait $plain
wait $paused

/usr/bin/python3 - "$out" <<'CHECK'
import json, sys
out = sys.argv[1]
plain, paused, pausing = (json.load(open(f"{out}/{r}.json")) for r in ("plain", "paused", "pausing"))
# While in the background and after: the pause screen over a picture of the fight.
assert pausing["sceneChildren"] == ["RenderTexture", "PauseLayer"], pausing["sceneChildren"]
assert "fight" not in pausing, pausing.get("fight")
# The resume button was pressed, and the fight went on from where it was.
for sound in ("music/button.ogg", "music/tipOut.ogg"):
    assert paused["sounds"]["effects"][sound] == plain["sounds"]["effects"][sound] + 1, sound
assert paused["fight"] == plain["fight"], (paused["fight"], plain["fight"])
assert plain["fight"]["score"] > 0, plain["fight"]
print("level background:", paused["fight"])
CHECK
