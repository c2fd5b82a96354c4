#!/usr/bin/env bash
# The daily reward and the lucky wheel from a fresh profile, with the clock set by --clock and the
# buttons pressed by --input as a finger would: day one opens the dialog on step 0 and collecting
# pays 1000 coins; a second start the same day shows no dialog; the next days show steps 1, 2, 3
# and 4. On the fifth day the player opens the wheel from the main menu, turns speed-up on,
# spins the three free spins, buys a pack of ten with the diamonds won, spins it out and leaves.
# The saved profile holds exactly what the dialog and the logged spins paid.
set -euo pipefail
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
data="$out/data"

# Design points of the buttons (the 800 x 480 reference frame times 0.6 and 0.667).
tap() { echo "$1 down 0 $2 $3"; echo "$(($1 + 3)) up 0 $2 $3"; }
tap 200 240 57 > "$out/collect.txt"   # the dialog's GET, once the main menu shows it

start() {   # name, clock, frames, input
  "$JB_BIN" --headless --verbose --data-dir "$data" --seed 5 --clock "$2" --frames "$3" ${4:+--input "$4"} \
    --report "$out/$1.json" > "$out/$1.log" 2>&1
}

start day1 "2025-06-01 10:00:00" 260 "$out/collect.txt"
start day1-again "2025-06-01 20:30:00" 260
start day2 "2025-06-02 00:00:05" 260 "$out/collect.txt"
start day3 "2025-06-03 12:00:00" 260 "$out/collect.txt"
start day4 "2025-06-04 12:00:00" 260 "$out/collect.txt"
start day5 "2025-06-05 08:00:00" 260 "$out/collect.txt"

{
  tap 480 39 32        # the main menu's luck button, after the intro
  tap 600 324 160      # speed-up on
  for f in 620 740 860; do tap $f 240 113; done   # the three free spins
  tap 980 240 113      # no spins left: the buy panel
  tap 1000 288 107     # pack 0: ten spins
  tap 1020 342 253     # close the panel
  for k in 0 1 2 3 4 5 6 7 8 9; do tap $((1040 + 120 * k)) 240 113; done
  tap 2200 449 38      # leave
} > "$out/wheel.txt"
start wheel "2025-06-05 21:00:00" 2300 "$out/wheel.txt"

/usr/bin/python3 - "$out" <<'CHECK'
import json, re, sys
import xml.etree.ElementTree as ET
out = sys.argv[1]
log = lambda run: open(f"{out}/{run}.log").read()
saved = {e.tag: int(e.get("value")) for e in ET.parse(f"{out}/data/config.xml").getroot()}

for run, step in [("day1", 0), ("day2", 1), ("day3", 2), ("day4", 3), ("day5", 4)]:
    opened = re.findall(r"DailyLogin: opens on step (-?\d+)", log(run))
    assert opened == [str(step)], (run, opened)
assert "DailyLogin: opens" not in log("day1-again"), "the dialog opened twice on one day"
assert "DailyLogin: opens" not in log("wheel")
assert json.load(open(f"{out}/day1-again.json"))["sceneChildren"] == ["MainMenu"]

# cell: (kind, amount); kinds 0 coins, 1 diamonds, 2 swords, 3 dragons, 4 hero 2, 5 weapon 4
cells = [(2, 10), (0, 100), (1, 20), (0, 500), (1, 5), (0, 1000), (1, 1), (4, 1), (0, 2000), (1, 50),
         (5, 1), (0, 100), (1, 5), (0, 8000), (1, 2), (0, 500), (1, 1), (3, 10), (0, 1000), (1, 2)]
paid = [tuple(map(int, m)) for m in re.findall(r"spin pays cell (\d+) \(kind (\d+), amount (\d+)\)", log("wheel"))]
assert len(paid) == 13, f"{len(paid)} spins: {paid}"
for cell, kind, amount in paid:
    assert cells[cell] == (kind, amount), (cell, kind, amount)
assert [c for c, _, _ in paid[:3]] == [3, 12, 0], paid[:3]   # a new cycle: 500 coins, 5 diamonds, 10 swords
assert not {c for c, _, _ in paid[3:]} & {0, 17, 7, 10}, "held-back cells paid early in the cycle"
won = [sum(a for _, k, a in paid if k == kind) for kind in range(4)]

expected = {
    "month": 6, "day": 5, "index": 5,
    "coin": 1000 + won[0],
    "diamond": 28 + 36 - 60 + won[1],
    "sword": 10 + won[2], "dragon": 10 + won[3],
    "luckCount": 0, "luckTotalCount": 13, "luckButton0": 1, "luckBuy0": 1, "luckButton1": 0, "luckBuy1": 0,
    "heroLevel2": 0, "weaponLevel4": 0,
}
wrong = {k: (saved[k], v) for k, v in expected.items() if saved[k] != v}
assert not wrong, f"saved profile (saved, expected): {wrong}"
report = json.load(open(f"{out}/wheel.json"))
assert report["sceneChildren"] == ["MainMenu"], report["sceneChildren"]
speed = ET.parse(f"{out}/data/UserDefault.xml").getroot().find("entry[@key='speedUp']")
assert speed is not None and speed.get("value") == "true", "speed-up not kept"
print("daily and wheel ok:", {k: saved[k] for k in ("coin", "diamond", "sword", "dragon", "index")}, "spins", [c for c, _, _ in paid])
CHECK
