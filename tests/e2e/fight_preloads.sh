#!/usr/bin/env bash
# Whatever a fight may show or play is loaded by its loading screen: the bot plays fights that
# between them open every pushed screen and effect (level 0: tips, the first-play gift, the
# guide boss with its warning and sword guide, the dragon and the sword used; level 2: the
# pitaya, with the leaf blade; level 13: a boss, with the ice blade; survival) and no file or
# sound is met for the first time during any of them (the report's lazyLoads, one entry per
# stall, which is also a warning on stderr).
set -euo pipefail
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# A profile that owns weapon N and holds it.
with_weapon() {
  mkdir -p "$out/$1"
  "$JB_BIN" --headless --data-dir "$out/$1" --seed 3 --scene menu --frames 2 > /dev/null 2>&1
  /usr/bin/python3 - "$out/$1/config.xml" "$2" <<'EDIT'
import sys
import xml.etree.ElementTree as ET
path, weapon = sys.argv[1], sys.argv[2]
tree = ET.parse(path)
for e in tree.getroot():
    if e.tag in ("curWeaponId",):
        e.set("value", weapon)
    if e.tag == f"weaponLevel{weapon}":
        e.set("value", "1")
tree.write(path)
EDIT
}

run() {
  "$JB_BIN" --headless --data-dir "$out/$1" --seed 5 --scene "$2" --autoplay --frames "$3" \
    --report "$out/$1.json" > "$out/$1.log" 2>&1
}
with_weapon level2 1
with_weapon level13 2
run level0 level:0 3000 & a=$!
run level2 level:2 2600 & b=$!
run level13 level:13 2600 & c=$!
run survival survival 3000
wait $a $b $c

/usr/bin/python3 - "$out" <<'CHECK'
import json, sys
out = sys.argv[1]
for name in ("level0", "level2", "level13", "survival"):
    report = json.load(open(f"{out}/{name}.json"))
    assert report["scenesVisited"][1] in ("GameLayer", "SurvivalLayer"), (name, report["scenesVisited"])
    assert report["lazyLoads"] == [], (name, report["lazyLoads"])
    assert "loaded during" not in open(f"{out}/{name}.log").read(), name
    print(name, "fight frames:", report["autoplay"]["fightFrames"], "items:", report["autoplay"]["items"])
level0 = json.load(open(f"{out}/level0.json"))
assert level0["autoplay"]["items"] == {"dragon": 1, "sword": 1}, level0["autoplay"]["items"]
# Without stock (no first-play gift on level 2) the bot leaves the items alone.
assert json.load(open(f"{out}/level2.json"))["autoplay"]["items"] == {"dragon": 0, "sword": 0}
# The fight frames' figures: update plus draw, and the wall time from frame to frame.
for key in ("fightFrameMs", "fightFrameWallMs"):
    f = level0["autoplay"][key]
    assert 0 < f["min"] <= f["median"] <= f["p99"] <= f["max"], (key, f)
assert 0 < level0["firstFrameMs"] < 60000, level0["firstFrameMs"]
assert level0["sounds"]["effects"].get("music/dragon.ogg", 0) >= 1, level0["sounds"]["effects"]
print("fight preloads: nothing loaded during the fights")
CHECK
