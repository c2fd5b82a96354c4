#!/usr/bin/env bash
# Damaged reward values in the save and the key-value store, and a clock moved back a day: the
# game starts, the daily dialog and the wheel open and work, and what is saved is sane.
#  1. step -3, month 13, day 40, spins -7, "rewardIndex" "abc": the dialog pays step 0 and stores
#     today with step 1; the wheel shows 0 spins, opens the buy panel and saves 0 spins.
#  2. step 9999, spins 2147483647, "rewardIndex" "25": the dialog pays nothing and goes on from a
#     real step; the wheel spins once from cell 0.
#  3. the clock a day back: the stored day is not today, so the dialog opens and pays the next
#     step (the month-and-day rule); a second start that day shows nothing.
set -euo pipefail
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

tap() { echo "$1 down 0 $2 $3"; echo "$(($1 + 3)) up 0 $2 $3"; }
{
  tap 200 240 57       # the dialog's GET
  tap 480 39 32        # the luck button
  tap 620 240 113      # spin (or the buy panel without spins)
  tap 980 342 253      # close the buy panel if it opened
  tap 1000 449 38      # leave
} > "$out/input.txt"

start() {   # name, data, clock, frames, input
  "$JB_BIN" --headless --verbose --data-dir "$out/$2" --seed 9 --clock "$3" --frames "$4" ${5:+--input "$5"} \
    --report "$out/$1.json" > "$out/$1.log" 2>&1 || { echo "$1 exited $?"; cat "$out/$1.log"; exit 1; }
}

# A save and a key-value store as the game writes them, then damaged.
"$JB_BIN" --headless --data-dir "$out/fresh" --frames 2 > /dev/null 2>&1
damage() {   # folder, daily step, month, day, spins, rewardIndex
  mkdir -p "$out/$1"
  /usr/bin/python3 - "$out/fresh/config.xml" "$out/$1" "$2" "$3" "$4" "$5" "$6" <<'DAMAGE'
import sys
import xml.etree.ElementTree as ET
source, folder, index, month, day, spins, reward = sys.argv[1:]
tree = ET.parse(source)
for name, value in (("index", index), ("month", month), ("day", day), ("luckCount", spins)):
    tree.getroot().find(name).set("value", value)
tree.write(f"{folder}/config.xml", xml_declaration=True, encoding="UTF-8")
open(f"{folder}/UserDefault.xml", "w").write(
    '<?xml version="1.0" encoding="UTF-8"?>\n<userDefaults>\n'
    f'    <entry key="rewardIndex" value="{reward}"/>\n</userDefaults>\n')
DAMAGE
}
damage low -3 13 40 -7 abc
damage high 9999 6 9 2147483647 25

start low low "2025-06-10 10:00:00" 1100 "$out/input.txt"
start high high "2025-06-10 10:00:00" 1100 "$out/input.txt"
cp -r "$out/high" "$out/high-after"
start back high "2025-06-09 10:00:00" 260 <(tap 200 240 57)
start back-again high "2025-06-09 18:00:00" 260

/usr/bin/python3 - "$out" <<'CHECK'
import json, re, sys
import xml.etree.ElementTree as ET
out = sys.argv[1]
log = lambda run: open(f"{out}/{run}.log").read()
def saved(folder):
    return {e.tag: int(e.get("value")) for e in ET.parse(f"{out}/{folder}/config.xml").getroot()}
def expect(what, got, want):
    wrong = {k: (got[k], v) for k, v in want.items() if got[k] != v}
    assert not wrong, f"{what} (saved, expected): {wrong}"

for run in ("low", "high"):
    assert json.load(open(f"{out}/{run}.json"))["sceneChildren"] == ["MainMenu"], run

assert re.findall(r"DailyLogin: opens on step (-?\d+)", log("low")) == ["-3"]
assert "spin pays" not in log("low"), "a spin without spins"
expect("damaged low", saved("low"), {"coin": 1000, "month": 6, "day": 10, "index": 1, "luckCount": 0,
                                     "luckTotalCount": 0})

assert re.findall(r"DailyLogin: opens on step (-?\d+)", log("high")) == ["9999"]
paid = re.findall(r"spin pays cell (\d+)", log("high"))
assert paid == ["3"], paid   # the first spin of a cycle, from cell 0
high = saved("high-after")
expect("damaged high", high, {"month": 6, "day": 10, "index": (9999 - 8 + 1) % 8, "diamond": 0,
                              "luckCount": 2147483646, "luckTotalCount": 1, "coin": 500})

# The clock a day back pays the next step once.
assert re.findall(r"DailyLogin: opens on step (\d+)", log("back")) == [str(high["index"])]
assert "DailyLogin: opens" not in log("back-again")
back = saved("high")
expect("clock back", back, {"month": 6, "day": 9, "index": high["index"] + 1, "coin": high["coin"] + 1000})
print("damaged rewards ok")
CHECK
