#!/usr/bin/env bash
# The shop from a prepared save (1000 coins, 600 diamonds), reached through the main menu's
# buttons with a fixed input: Kai unlocked and raised two levels with coins, the Leaf Blade
# unlocked and raised to its top with diamonds, each item pack bought, one coin exchange. The
# saved profile holds exactly those changes. Then level 0, played twice from the same seed and
# input with Kai and the Leaf Blade, scores and pays more with the bought levels than at level 1.
set -euo pipefail
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
clock="2027-01-05 10:00:00"
play="$JB_SRC/tests/data/e2e/level0_play.txt"

"$JB_BIN" --headless --data-dir "$out/prepared" --clock "$clock" --frames 2 > "$out/first.log" 2>&1
/usr/bin/python3 - "$out/prepared/config.xml" <<'PREPARE'
import re, sys
path = sys.argv[1]
text = open(path).read()
# Today's daily reward already taken, so the menu opens without its dialog.
for name, value in {"month": 1, "day": 5, "coin": 1000, "diamond": 600}.items():
    text, n = re.subn(r'<%s value="[^"]*"/>' % name, '<%s value="%d"/>' % (name, value), text)
    assert n == 1, name
open(path, "w").write(text)
PREPARE
rm -f "$out/prepared/"*.bak "$out/prepared/"*.lock
cp -r "$out/prepared" "$out/shop"
"$JB_BIN" --headless --data-dir "$out/shop" --clock "$clock" --scene menu --frames 1600 \
  --input "$JB_SRC/tests/data/e2e/shop_tour.txt" --report "$out/shop.json" > "$out/shop.log" 2>&1

# The same pair at level 1, for the fight.
cp -r "$out/prepared" "$out/base"
/usr/bin/python3 - "$out/base/config.xml" <<'BASE'
import re, sys
path = sys.argv[1]
text = open(path).read()
for name, value in {"heroLevel1": 1, "weaponLevel1": 1, "curHeroId": 1, "curWeaponId": 1}.items():
    text, n = re.subn(r'<%s value="[^"]*"/>' % name, '<%s value="%d"/>' % (name, value), text)
    assert n == 1, name
open(path, "w").write(text)
BASE
cp -r "$out/shop" "$out/fight"
fight() {
  "$JB_BIN" --headless --data-dir "$out/$1" --seed 7 --scene level:0 --frames 4300 --input "$play" \
    --report "$out/$1-fight.json" > "$out/$1-fight.log" 2>&1
}
fight base & base=$!
fight fight
wait $base

/usr/bin/python3 - "$out" <<'CHECK'
import json, sys
import xml.etree.ElementTree as ET
out = sys.argv[1]

def saved(run):
    return {e.tag: int(e.get("value")) for e in ET.parse(f"{out}/{run}/config.xml").getroot()}

report = json.load(open(f"{out}/shop.json"))
assert report["scenesVisited"] == ["MainMenu", "HeroChoiceLayer", "MainMenu", "WeaponLayer", "MainMenu",
                                   "ItemLayer", "MainMenu"], report["scenesVisited"]
before, after = saved("prepared"), saved("shop")
expected = dict(before)
expected.update({
    "coin": 1000 - 10 - 13 + 6000 + 6000,          # two hero levels, the coin pack, one exchange
    "diamond": 600 - 100 - 80 - 150 - 3 * 50 - 50,  # Kai, the Leaf Blade, its top, the packs, the exchange
    "dragon": 3, "sword": 3,
    "heroLevel1": 3, "curHeroId": 1, "heroButton1": 1,
    "weaponLevel1": 30, "curWeaponId": 1, "weaponButton1": 1, "weaponFullButton1": 1,
    "curItemId": 2, "itemButton4": 1, "itemBuy4": 1, "itemButton5": 1, "itemBuy5": 1, "itemButton6": 1,
    "itemBuy6": 1, "coinButton0": 1, "coinBuy0": 1,
})
expected["totalGameTime"] = after["totalGameTime"]   # the seconds the tour took
wrong = {k: (after[k], v) for k, v in expected.items() if after[k] != v}
assert not wrong, f"saved profile (saved, expected): {wrong}"

base = json.load(open(f"{out}/base-fight.json"))["fight"]
shop = json.load(open(f"{out}/fight-fight.json"))["fight"]
assert base["level"] == 0 and shop["level"] == 0 and base["score"] > 0, (base, shop)
# The score bonus is 2 % a hero level, the coin bonus 2 % a weapon level.
assert abs(shop["score"] / base["score"] - 106 / 102) < 0.01, (base, shop)
assert abs(shop["coins"] / base["coins"] - 160 / 102) < 0.02, (base, shop)
print("shop tour: saved as expected; level 0 with Kai 3 and the Leaf Blade 30:", shop, "at level 1:", base)
CHECK
