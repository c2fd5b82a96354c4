#!/usr/bin/env bash
# A survival run from a fixed input script with a fixed seed: twice, both runs end with the same
# score, stage and coins and save the same profile, which holds the run's records, coins and
# entry count on top of a fresh one. Going to the background mid-run opens the pause screen and
# resume continues the same run (it ends as the plain run does); retry on the result starts a
# fresh run at its tips; the menu button leaves through the start-up loading screen for the menu.
set -euo pipefail
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
play="$JB_SRC/tests/data/e2e/survival_play.txt"

run() {
  "$JB_BIN" --headless --data-dir "$out/$1" --seed 7 --scene survival --frames "$2" --input "$3" \
    --report "$out/$1.json" > "$out/$1.log" 2>&1
}
run a 6000 "$play" & a=$!
run b 6000 "$play" & b=$!
run fresh 2 "$play"
wait $a
wait $b
end=$(jq '.survival.endFrame' "$out/a.json")

# The background input: the run is not updated from the background frame (2000) to the
# foreground frame (2030), nor while the pause screen is up (to the resume button's release in
# 2092): everything after frame 2000 comes 92 frames later.
/usr/bin/python3 - "$play" "$out" "$end" <<'INPUTS'
import sys
play, out, end = sys.argv[1], sys.argv[2], int(sys.argv[3])
events = []
for line in open(play):
    text = line.split("#")[0].strip()
    if text:
        frame, event = text.split(" ", 1)
        events.append((int(frame), event))
assert not any(1990 <= f <= 2110 for f, _ in events), "the input must leave the pause's frames free"
def write(name, lines):
    open(f"{out}/{name}.txt", "w").write("\n".join(lines) + "\n")
write("paused", [f"{f + 92 if f > 2000 else f} {e}" for f, e in events] +
      ["2000 background", "2030 foreground", "2090 down 0 330 67", "2092 up 0 330 67"])
# The result's panel is up 2.4 s after the end; retry at (400,85) and menu at (260,85).
tap = end + 300
plain = [f"{f} {e}" for f, e in events]
write("retry", plain + [f"{tap} down 0 240 57", f"{tap + 2} up 0 240 57"])
write("quit", plain + [f"{tap} down 0 156 57", f"{tap + 2} up 0 156 57"])
INPUTS
run paused $((end + 200)) "$out/paused.txt" & paused=$!
run pausing 2060 "$out/paused.txt" & pausing=$!
run retry $((end + 400)) "$out/retry.txt" & retry=$!
run quit $((end + 400)) "$out/quit.txt"
wait $paused
wait $pausing
wait $retry

/usr/bin/python3 - "$out" "$end" <<'CHECK'
import json, sys
import xml.etree.ElementTree as ET
out, end = sys.argv[1], int(sys.argv[2])

def saved(run):
    return {e.tag: int(e.get("value")) for e in ET.parse(f"{out}/{run}/config.xml").getroot()}

a, b, fresh, paused, pausing, retry, quit = (json.load(open(f"{out}/{r}.json"))
                                             for r in ("a", "b", "fresh", "paused", "pausing", "retry", "quit"))
run = {k: a["survival"][k] for k in ("score", "coins", "stage", "waves", "cause", "endFrame")}
assert a["fight"] == b["fight"], (a["fight"], b["fight"])
assert a["survival"]["seconds"] == b["survival"]["seconds"], "the two runs lasted differently"
assert a["fight"]["kind"] == "survival" and a["fight"]["stars"] == 3, a["fight"]
assert run["score"] > 0 and run["coins"] > 0 and run["stage"] >= 1 and run["cause"] in ("drain", "miss"), run
assert saved("a") == saved("b"), "the two runs saved different profiles"

before = fresh["profile"]
after = saved("a")
expected = {"coin": before["coin"] + run["coins"], "survivalScore": run["score"], "survivalLevel": run["stage"],
            "levelEnter28": 1, "levelDead28": 0}
wrong = {k: (after[k], v) for k, v in expected.items() if after[k] != v}
assert not wrong, f"saved profile (saved, expected): {wrong}"

# While in the background and after: the pause screen over a picture of the run.
assert pausing["sceneChildren"] == ["RenderTexture", "PauseLayer"], pausing["sceneChildren"]
assert pausing["survival"]["cause"] == "running", pausing["survival"]
# Resumed, the run went on from where it was and ended as the plain one.
assert paused["fight"] == a["fight"], (paused["fight"], a["fight"])
# (The director counts no frames while in the background: 92 input frames later are 62 counted.)
assert paused["survival"]["endFrame"] == end + 62, (paused["survival"]["endFrame"], end)
# Retry: a fresh run waits at its tips; the records stay; the entry is not counted again.
assert retry["sceneChildren"] == ["RenderTexture", "TipLayer"], retry["sceneChildren"]
assert retry["survival"]["started"] is False and retry["survival"]["score"] == 0, retry["survival"]
assert saved("retry")["levelEnter28"] == 1
# Menu: the start-up loading screen, and on to the main menu.
assert quit["sceneChildren"] == ["MainMenu"], quit["sceneChildren"]
print("survival scripted:", run)
CHECK
