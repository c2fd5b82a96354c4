#!/usr/bin/env bash
# The bot's shopping habit: it wins level 0, finds that the coins pay for the next level of its
# hero and of its blade, goes from the result to the main menu, buys one level on each screen and
# goes on from the main menu. The report lists what it bought; the save holds it.
set -euo pipefail
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
"$JB_BIN" --headless --data-dir "$out/data" --seed 11 --scene level:0 --autoplay --frames 5400 \
  --report "$out/report.json" > "$out/log.txt" 2>&1

/usr/bin/python3 - "$out" <<'CHECK'
import json, sys
import xml.etree.ElementTree as ET
out = sys.argv[1]
report = json.load(open(f"{out}/report.json"))
scenes = report["scenesVisited"]
after = scenes[scenes.index("StartLoading"):]
assert after[:7] == ["StartLoading", "LevelSelectLayer", "MainMenu", "HeroChoiceLayer", "MainMenu", "WeaponLayer",
                     "MainMenu"], scenes
shopping = report["shopping"]
assert shopping["trips"] == 1, shopping
assert shopping["purchases"] == [{"kind": "hero", "id": 0, "level": 2, "coins": 10},
                                 {"kind": "weapon", "id": 0, "level": 2, "coins": 10}], shopping
saved = {e.tag: int(e.get("value")) for e in ET.parse(f"{out}/data/config.xml").getroot()}
assert saved["heroLevel0"] == 2 and saved["weaponLevel0"] == 2, saved
print("autoplay shopping:", shopping)
CHECK
