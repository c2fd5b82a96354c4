#!/usr/bin/env bash
# The bot plays level 0 from its loading screen on: it takes the tips' gift and skips the tips,
# fights, using the gift's dragon and sword once each (the dragon's freeze holds the clock, so
# the events run out before the guide boss's time), reaches the result with at least one star,
# flips its card, takes the result's gift and goes on with "menu" to the level select and the
# main menu, to spend the coins of the win on the next hero level.
# The casual bot also reaches the result.
set -euo pipefail
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

run() {
  "$JB_BIN" --headless --data-dir "$out/$1" --seed 11 --scene level:0 "$2" --frames 3600 \
    --report "$out/$1.json" > "$out/$1.log" 2>&1
}
run casual --autoplay=casual & casual=$!
run good --autoplay
wait $casual

/usr/bin/python3 - "$out" <<'CHECK'
import json, sys
import xml.etree.ElementTree as ET
out = sys.argv[1]
good, casual = (json.load(open(f"{out}/{r}.json")) for r in ("good", "casual"))

fight = good["fight"]
assert fight["level"] == 0 and fight["stars"] >= 1, fight
bot = good["autoplay"]
assert bot["style"] == "on" and bot["strokes"] > 10, bot
# gift, two tips, the dragon, the card's flip and close, the result's gift, menu
assert bot["taps"] >= 8, bot
assert bot["items"] == {"dragon": 1, "sword": 1}, bot
scenes = good["scenesVisited"]
assert scenes[:2] == ["LoadingLayer", "GameLayer"], scenes
# The win paid for the next hero level: the bot leaves the level select for the main menu's shop.
assert scenes[scenes.index("StartLoading"):][:3] == ["StartLoading", "LevelSelectLayer", "MainMenu"], scenes
saved = {e.tag: int(e.get("value")) for e in ET.parse(f"{out}/good/config.xml").getroot()}
assert saved["levelStar0"] == fight["stars"] and saved["maxScore0"] == fight["score"], saved
assert saved["unLockMaxLevel"] == 1 and saved["firstGift"] == 0, saved

assert casual["autoplay"]["style"] == "casual", casual["autoplay"]
assert casual["fight"]["level"] == 0 and casual["fight"]["score"] > 0, casual["fight"]
assert casual["autoplay"]["skipped"] > 5, casual["autoplay"]
print("autoplay smoke:", fight, "casual:", casual["fight"])
CHECK
