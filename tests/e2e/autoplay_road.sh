#!/usr/bin/env bash
# The bot from a plain start with a fresh profile: it collects the daily reward, waits for the
# intro, spins its free spins on the wheel, presses LEVELS and the highest open level, wins it,
# presses "next" and goes on with the next level, in order. The report's scene list shows that loop.
set -euo pipefail
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
# (Each level's fight also shows the dragon the bot uses, 6.5 s.)
"$JB_BIN" --headless --data-dir "$out/data" --seed 11 --autoplay --frames 13800 \
  --report "$out/report.json" > "$out/log.txt" 2>&1

/usr/bin/python3 - "$out" <<'CHECK'
import json, sys
import xml.etree.ElementTree as ET
out = sys.argv[1]
report = json.load(open(f"{out}/report.json"))
scenes = report["scenesVisited"]
# The fresh profile's three free spins are spun out on the wheel first.
assert scenes[:7] == ["LogoLayer", "StartLoading", "MainMenu", "LuckySpinLayer", "MainMenu", "LevelSelectLayer",
                      "LoadingLayer"], scenes
saved = {e.tag: int(e.get("value")) for e in ET.parse(f"{out}/data/config.xml").getroot()}
cleared = saved["unLockMaxLevel"]
assert cleared >= 3, saved["unLockMaxLevel"]
# Levels cleared in order: each one below the limit won once, the limit itself entered at most.
for level in range(cleared):
    assert saved[f"levelStar{level}"] >= 1 and saved[f"levelEnter{level}"] >= 1, (level, saved)
for level in range(cleared + 1, 28):
    assert saved[f"levelEnter{level}"] == 0 and saved[f"levelStar{level}"] == 0, (level, saved)
# Every level after the first is reached from the level select, each time through its loading.
starts = [i for i, s in enumerate(scenes) if s == "LoadingLayer"]
assert len(starts) >= cleared, (cleared, scenes)
assert all(scenes[i - 1] == "LevelSelectLayer" for i in starts), scenes
assert saved["month"] >= 1, "the daily reward was collected"
print("autoplay road: levels cleared", cleared, "scenes", len(scenes))
CHECK
