#!/usr/bin/env bash
# The bot's habit with the rewards, from a plain start with --clock: on a fresh profile it collects
# the daily reward as the dialog opens, goes to the wheel with its three free spins, spins them
# out, leaves and goes on to the levels; on a later day with the gift step due it takes the gift.
set -euo pipefail
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

start() {   # name, clock, frames
  "$JB_BIN" --headless --verbose --data-dir "$out/data" --seed 11 --autoplay --clock "$2" --frames "$3" \
    --report "$out/$1.json" > "$out/$1.log" 2>&1
}
start first "2025-06-01 10:00:00" 1760   # on the way into level 0, before its tips
cp "$out/data/config.xml" "$out/first.xml"

# Six more days collected: the gift of the last step is due on the next.
/usr/bin/python3 - "$out/data/config.xml" <<'GIFT'
import sys
import xml.etree.ElementTree as ET
tree = ET.parse(sys.argv[1])
for name, value in (("month", "6"), ("day", "7"), ("index", "7")):
    tree.getroot().find(name).set("value", value)
tree.write(sys.argv[1], xml_declaration=True, encoding="UTF-8")
GIFT
start gift "2025-06-08 09:00:00" 400

/usr/bin/python3 - "$out" <<'CHECK'
import json, re, sys
import xml.etree.ElementTree as ET
out = sys.argv[1]
log = lambda run: open(f"{out}/{run}.log").read()
saved = lambda f: {e.tag: int(e.get("value")) for e in ET.parse(f"{out}/{f}").getroot()}

scenes = json.load(open(f"{out}/first.json"))["scenesVisited"]
assert scenes[:6] == ["LogoLayer", "StartLoading", "MainMenu", "LuckySpinLayer", "MainMenu", "LevelSelectLayer"], scenes
assert re.findall(r"DailyLogin: opens on step (\d+)", log("first")) == ["0"]
assert re.findall(r"spin pays cell (\d+)", log("first")) == ["3", "12", "0"]
first = saved("first.xml")
want = {"month": 6, "day": 1, "index": 1, "coin": 1000 + 500, "diamond": 5, "sword": 10,
        "luckCount": 0, "luckTotalCount": 3, "luckBuy0": 0, "luckButton0": 0}
wrong = {k: (first[k], v) for k, v in want.items() if first[k] != v}
assert not wrong, f"first day (saved, expected): {wrong}"

assert re.findall(r"DailyLogin: opens on step (\d+)", log("gift")) == ["7"]
gift = saved("data/config.xml")
want = {"month": 6, "day": 8, "index": 0, "diamond": first["diamond"] + 100}
wrong = {k: (gift[k], v) for k, v in want.items() if gift[k] != v}
assert not wrong, f"gift day (saved, expected): {wrong}"
assert "spin pays" not in log("gift"), "no spins left, no wheel"
print("autoplay rewards ok:", scenes[:6])
CHECK
