#!/usr/bin/env bash
# Level 0 played from a fixed input script with a fixed seed, twice: both runs end with the same
# score, coins and stars and save the same profile, which holds the result and the first tip's
# gift on top of what a fresh profile has.
set -euo pipefail
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
play="$JB_SRC/tests/data/e2e/level0_play.txt"

# The result screen opens near frame 3700 and saves the profile at once.
run() {
  "$JB_BIN" --headless --data-dir "$out/$1" --seed 7 --scene level:0 --frames "$2" --input "$play" \
    --report "$out/$1.json" > "$out/$1.log" 2>&1
}
run a 3760 & a=$!
run b 3760 & b=$!
run fresh 2
wait $a
wait $b

/usr/bin/python3 - "$out" <<'CHECK'
import json, sys
import xml.etree.ElementTree as ET
out = sys.argv[1]

def saved(run):
    return {e.tag: int(e.get("value")) for e in ET.parse(f"{out}/{run}/config.xml").getroot()}

a, b = (json.load(open(f"{out}/{r}.json")) for r in "ab")
fight = a["fight"]
assert fight == b["fight"], (fight, b["fight"])
assert fight["kind"] == "level" and fight["level"] == 0, fight
assert fight["stars"] >= 1 and fight["score"] > 0 and fight["coins"] > 0, fight
assert saved("a") == saved("b"), "the two runs saved different profiles"

before = json.load(open(f"{out}/fresh.json"))["profile"]
after = saved("a")
expected = {
    "coin": before["coin"] + fight["coins"],
    # the first-play gift of the first tip: saved with the result
    "diamond": before["diamond"] + 10, "dragon": before["dragon"] + 1, "sword": before["sword"] + 1,
    "levelStar0": fight["stars"], "maxScore0": fight["score"], "levelDead0": 0,
    "unLockMaxLevel": 1, "currentLevel": 0,
    "firstGift": before["firstGift"],   # the result's gift is still waiting for its button
}
wrong = {k: (after[k], v) for k, v in expected.items() if after[k] != v}
assert not wrong, f"saved profile (saved, expected): {wrong}"
print("level 0 scripted:", fight)
CHECK
