#!/usr/bin/env bash
# What the player loses when things go wrong: the game killed (SIGKILL) in the middle of its saves
# again and again and during bot play, a second instance on the same data folder, saves damaged in
# every usual way (truncated, NUL bytes, garbage, too large, read-only, a full disk), a missing
# save, a link to an unmounted folder, a later version's values and coins at their cap. Prints a
# table of what was lost and exits 1 when anything was.
#
#   tests/reliability/reliability.sh [--kills N] [--seed N]
#
# N kills during saves (default 1000; ctest runs 20), and N / 10 (at least 2) during bot play.
# JB_BIN names the game binary (default: the release build). Each case is one block below that
# ends with one `row`; a new case is a new block.
set -euo pipefail
src="$(cd "$(dirname "$0")/../.." && pwd)"
bin="${JB_BIN:-$src/build/release/juiceblade}"
kills=1000
seed=1
while [ $# -gt 0 ]; do
  case "$1" in
    --kills) kills="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    *) echo "usage: $0 [--kills N] [--seed N]" >&2; exit 2 ;;
  esac
done
[ -x "$bin" ] || { echo "no game binary at $bin (build it, or set JB_BIN)" >&2; exit 2; }
out="$(mktemp -d)"
pids=()
mounted=()
cleanup() {
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done
  for m in "${mounted[@]}"; do umount "$m" 2>/dev/null || true; done
  rm -rf "$out"
}
trap cleanup EXIT
RANDOM="$seed"
rows=()
failed=0
row() {   # row CASE RESULT LOST
  rows+=("| $1 | $2 | $3 |")
  [ "$3" = "nothing" ] || failed=1
}

# save.py FILE: "COIN PLAYTIME" of a save with all 193 values, or "unreadable".
cat > "$out/save.py" <<'PY'
import sys
import xml.etree.ElementTree as ET
try:
    root = ET.parse(sys.argv[1]).getroot()
    values = {e.tag: int(e.get("value")) for e in root}
    assert len(root) == 193
    print(values["coin"], values["totalGameTime"])
except Exception:
    print("unreadable")
PY
save() { /usr/bin/python3 "$out/save.py" "$1"; }

# write_save FILE COIN [LATER]: a profile worth COIN coins, as the game writes it (the values are
# read by position), with the elements LATER (a later version's values) after the list.
write_save() {
  /usr/bin/python3 - "$1" "$2" "${3:-}" <<'PY'
import sys
names = ["month", "day", "index", "coin", "diamond", "dragon", "sword", "luckCount", "luckTotalCount",
         "currentLevel", "unLockMaxLevel", "musicEnable", "effectEnable", "curHeroId", "heroNum",
         "curItemId", "itemNum", "curWeaponId", "weaponNum", "survivalScore", "survivalLevel"]
names += [f"heroLevel{i}" for i in range(3)] + [f"weaponLevel{i}" for i in range(5)]
names += [f"maxScore{i}" for i in range(28)] + [f"levelStar{i}" for i in range(28)] + ["firstGift"]
for a, b, n in (("heroButton", "heroFullButton", 3), ("weaponButton", "weaponFullButton", 5),
                ("levelEnter", "levelDead", 29), ("itemButton", "itemBuy", 7), ("coinButton", "coinBuy", 4),
                ("luckButton", "luckBuy", 4)):
    for i in range(n):
        names += [f"{a}{i}", f"{b}{i}"]
names += ["firstLogIn", "totalGameTime", "luckPending"]
defaults = {"luckCount": 3, "musicEnable": 1, "effectEnable": 1, "heroNum": 3, "itemNum": 7, "weaponNum": 5,
            "heroLevel0": 1, "weaponLevel0": 1, "firstGift": 1}
values = dict(defaults, coin=int(sys.argv[2]), firstLogIn=0)
lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<config>"]
lines += [f'    <{n} value="{values.get(n, 0)}"/>' for n in names]
lines += [f"    {e}" for e in sys.argv[3].split("\n") if e]
open(sys.argv[1], "w").write("\n".join(lines + ["</config>", ""]))
PY
}

# --- SIGKILL in the middle of saves -------------------------------------------------------------
# Every seventh frame goes to the background, which saves, and the next one comes back: the run
# does little else than save, and its play time grows (six frames in seven are in the foreground;
# every save carries the play time so far).
/usr/bin/python3 -c '
for i in range(1, 6000):
    print(f"{7 * i} background\n{7 * i + 1} foreground")' > "$out/saves.txt"
data="$out/kills"
"$bin" --headless --data-dir "$data" --frames 2 2> /dev/null
# How long this build takes to its first second of play (61 frames; about 130 ms for the release
# build, much more under the sanitizers): the kills come up to twice that far into a run.
started="$(date +%s%N)"
"$bin" --headless --data-dir "$out/timing" --frames 61 --input "$out/saves.txt" 2> /dev/null
window=$((($(date +%s%N) - started) / 500000))
midSave=0
broken=0
backwards=0
grew=0
leftovers=0
last=0
# After a kill: the save must read, and its play time never go back (it grows in most rounds).
note_save() {
  local state played
  state="$(save "$data/config.xml")"
  played="${state#* }"
  if [ "$state" = "unreadable" ]; then
    broken=$((broken + 1))
  elif [ "$played" -lt "$last" ]; then
    backwards=$((backwards + 1))
  else
    [ "$played" -gt "$last" ] && grew=$((grew + 1))
    last="$played"
  fi
}

for ((k = 1; k <= kills; k++)); do
  "$bin" --headless --data-dir "$data" --input "$out/saves.txt" 2> /dev/null & pid=$!
  pids=("$pid")
  # 5 ms to the window's end: the start-up (reading the save, the first frames), then saves every
  # 7 frames.
  delay=$((RANDOM % window + 5))
  sleep "$((delay / 1000)).$(printf '%03d' $((delay % 1000)))"
  kill -KILL "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  compgen -G "$data/config.xml.tmp-*" > /dev/null && midSave=$((midSave + 1))
  note_save
done
pids=()
# The next start clears what the kills left behind.
"$bin" --headless --data-dir "$data" --frames 2 2> /dev/null
leftovers="$(find "$data" -name '*.tmp-*' | wc -l)"
lost="nothing"
[ "$broken" -eq 0 ] && [ "$backwards" -eq 0 ] && [ "$leftovers" -eq 0 ] && [ "$last" -gt 0 ] \
  || lost="$broken unreadable, $backwards went back, $leftovers temporary files kept, play time $last s"
row "SIGKILL during saves ($kills kills 5 to $((window + 4)) ms in, $midSave in the middle of a save)" \
    "every save readable; play time $last s (grew at $grew kills), never going back" "$lost"

# --- SIGKILL during bot play ---------------------------------------------------------------------
# The bot plays from a plain start (rewards, the wheel, levels) and is killed 4 to 12 kill windows
# in, or 1 to 3 s where that is longer (the release build), again and again on the same folder:
# the levels' saves must carry the play time too.
data="$out/bot"
botKills=$((kills / 10 > 2 ? kills / 10 : 2))
# On a quiet machine the first second of play takes 45 ms: 4 to 12 windows were then too short
# for most runs to reach a save after their start.
botFrom=$((4 * window > 1000 ? 4 * window : 1000))
broken=0
backwards=0
grew=0
last=0
for ((k = 1; k <= botKills; k++)); do
  "$bin" --headless --data-dir "$data" --seed "$k" --autoplay 2> /dev/null & pid=$!
  pids=("$pid")
  delay=$((RANDOM % (2 * botFrom) + botFrom))
  sleep "$((delay / 1000)).$(printf '%03d' $((delay % 1000)))"
  kill -KILL "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  note_save
done
pids=()
entered="$(/usr/bin/python3 -c '
import sys, xml.etree.ElementTree as ET
print(sum(int(e.get("value")) for e in ET.parse(sys.argv[1]).getroot() if e.tag.startswith("levelEnter")))' "$data/config.xml")"
lost="nothing"
# A run killed before its first save adds nothing (slow builds save later), so a quarter will do;
# without the play time in every save it never grows at all.
[ "$broken" -eq 0 ] && [ "$backwards" -eq 0 ] && [ "$grew" -ge $((botKills / 4 > 1 ? botKills / 4 : 1)) ] \
  || lost="$broken unreadable, $backwards went back, play time grew at $grew of $botKills kills"
row "SIGKILL during bot play ($botKills kills)" \
    "levels entered: $entered; play time $last s (grew at $grew kills), never going back" "$lost"

# --- Two instances -------------------------------------------------------------------------------
data="$out/two"
"$bin" --headless --data-dir "$data" --input "$out/saves.txt" 2> /dev/null & first=$!
pids=("$first")
# Its first save comes within seconds (longer under an emulator: JB_TIMEOUT_SCALE).
deadline=$((SECONDS + 30 * ${JB_TIMEOUT_SCALE:-1}))
until [ -f "$data/config.xml" ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.01; done
kill -STOP "$first"
before="$(sha256sum < "$data/config.xml")"
status=0
"$bin" --headless --data-dir "$data" --frames 30 --input "$out/saves.txt" 2> "$out/second.log" || status=$?
after="$(sha256sum < "$data/config.xml")"
kill -KILL "$first"; wait "$first" 2> /dev/null || true
pids=()
lost="nothing"
[ "$status" -eq 1 ] && [ "$before" = "$after" ] && [ "$(wc -l < "$out/second.log")" -eq 1 ] \
  || lost="second instance: status $status, save $([ "$before" = "$after" ] && echo kept || echo changed)"
row "second instance on the same data folder" "status $status: $(sed "s|$data/|DIR|" "$out/second.log"); save untouched" "$lost"

# --- Damaged saves -------------------------------------------------------------------------------
# The last good save had 100 coins (the backup); the damaged one would have had 101.
damage() {   # damage NAME: writes the damaged config.xml of case NAME into $data
  local file="$data/config.xml"
  write_save "$file" 101
  case "$1" in
    truncated) truncate -s 3000 "$file" ;;
    "NUL bytes") /usr/bin/python3 -c 'import sys; p = sys.argv[1]; b = bytearray(open(p, "rb").read()); b[2000:2064] = bytes(64); open(p, "wb").write(b)' "$file" ;;
    garbage) head -c 6000 /dev/urandom > "$file" ;;
    "huge (2 MiB)") /usr/bin/python3 -c 'import sys; p = sys.argv[1]; t = open(p).read(); open(p, "w").write(t.replace("<config>", "<config>" + " " * (2 << 20)))' "$file" ;;
  esac
}
for name in truncated "NUL bytes" garbage "huge (2 MiB)"; do
  data="$out/damage-$name"
  mkdir -p "$data"
  write_save "$data/config.xml.bak" 100
  damage "$name"
  cp "$data/config.xml" "$out/damaged"
  status=0
  /usr/bin/time -f "%M" -o "$out/rss" "$bin" --headless --data-dir "$data" --frames 30 \
    --report "$out/report.json" 2> "$out/damage.log" || status=$?
  coins="$(jq '.profile.coin' "$out/report.json" 2> /dev/null || echo none)"
  aside="$(find "$data" -name 'config.xml.broken-*' | head -1)"
  kept="no"
  [ -n "$aside" ] && cmp -s "$aside" "$out/damaged" && kept="yes"
  lost="nothing"
  [ "$status" -eq 0 ] && [ "$coins" = "100" ] && [ "$kept" = "yes" ] && [ "$(save "$data/config.xml")" != "unreadable" ] \
    || lost="status $status, $coins coins, damaged file kept: $kept"
  row "save $name" "backup loaded ($coins coins), damaged file kept aside: $kept, peak memory $(($(cat "$out/rss") / 1024)) MB" \
      "$lost"
done

# Read-only: the save is the player's; it loads, and no later save replaces it or its mode.
data="$out/readonly"
mkdir -p "$data"
write_save "$data/config.xml" 300
chmod 0444 "$data/config.xml"
cp "$data/config.xml" "$out/readonly.xml"
printf '10 background\n20 foreground\n' > "$out/one-save.txt"
status=0
"$bin" --headless --data-dir "$data" --frames 30 --input "$out/one-save.txt" --report "$out/report.json" \
  2> /dev/null || status=$?
coins="$(jq '.profile.coin' "$out/report.json")"
mode="$(stat -c %a "$data/config.xml")"
lost="nothing"
[ "$status" -eq 0 ] && [ "$coins" = "300" ] && [ "$mode" = "444" ] && cmp -s "$data/config.xml" "$out/readonly.xml" \
  || lost="status $status, $coins coins, mode $mode"
row "save read-only" "loaded ($coins coins); saves refused with a log line, file and mode $mode kept" "$lost"

# A full disk (a file-size limit, as a full disk fails a write): the old save stays whole.
data="$out/full"
mkdir -p "$data"
write_save "$data/config.xml" 400
cp "$data/config.xml" "$out/full.xml"
status=0
(ulimit -f 4; trap '' XFSZ; exec "$bin" --headless --data-dir "$data" --frames 30 --input "$out/one-save.txt") \
  2> "$out/full.log" || status=$?
lost="nothing"
[ "$status" -eq 0 ] && cmp -s "$data/config.xml" "$out/full.xml" && [ -z "$(find "$data" -name '*.tmp-*')" ] \
  || lost="status $status, old save $(cmp -s "$data/config.xml" "$out/full.xml" && echo kept || echo changed)"
row "disk full while saving" "save failed and logged ($(grep -c 'not saved' "$out/full.log") times), old save kept" "$lost"

# --- A missing save beside its backup (deleted by hand, or lost to a full disk) ------------------
data="$out/missing"
mkdir -p "$data"
write_save "$data/config.xml.bak" 500
status=0
"$bin" --headless --data-dir "$data" --frames 30 --input "$out/one-save.txt" --report "$out/report.json" \
  2> "$out/missing.log" || status=$?
coins="$(jq '.profile.coin' "$out/report.json" 2> /dev/null || echo none)"
told="$(grep -c 'config.xml is missing: loaded the backup' "$out/missing.log" || true)"
lost="nothing"
[ "$status" -eq 0 ] && [ "$coins" = "500" ] && [ "$told" -eq 1 ] && [ "$(save "$data/config.xml")" != "unreadable" ] \
  && [ "$(save "$data/config.xml.bak")" = "500 0" ] || lost="status $status, $coins coins, logged $told times"
row "save missing beside its backup" "backup loaded ($coins coins) with a log line, saved again; backup kept" "$lost"

# --- A save linked into a folder that is not mounted ---------------------------------------------
data="$out/link"
mkdir -p "$data"
write_save "$data/config.xml.bak" 600
ln -s "$out/unmounted/config.xml" "$data/config.xml"
before="$(ls -l --time-style=+ "$data")"
status=0
"$bin" --headless --data-dir "$data" --frames 30 --input "$out/one-save.txt" 2> "$out/link.log" || status=$?
lost="nothing"
[ "$status" -eq 1 ] && [ "$(wc -l < "$out/link.log")" -eq 1 ] && [ -L "$data/config.xml" ] \
  && [ "$before" = "$(ls -l --time-style=+ "$data")" ] && [ ! -e "$out/unmounted" ] \
  || lost="status $status, folder $([ "$before" = "$(ls -l --time-style=+ "$data")" ] && echo kept || echo changed)"
row "save linked to an unmounted folder" "status $status: $(sed "s|$out/|DIR/|g" "$out/link.log"); link and folder untouched" "$lost"

# --- A full disk after a damaged save, then space freed -----------------------------------------
# On a 256 KiB tmpfs: the damaged save is moved aside and the backup loaded, but its save fails, so
# config.xml is missing; once the disk has room again the next start must load the backup again.
data="$out/disk"
mkdir -p "$data"
if mount -t tmpfs -o size=256k tmpfs "$data" 2> /dev/null; then
  mounted=("$data")
  write_save "$data/config.xml.bak" 700
  write_save "$data/config.xml" 701
  truncate -s 3000 "$data/config.xml"
  dd if=/dev/zero of="$data/filler" bs=4k 2> /dev/null || true
  status=0
  "$bin" --headless --data-dir "$data" --frames 30 --input "$out/one-save.txt" --report "$out/report.json" \
    2> "$out/disk.log" || status=$?
  fullCoins="$(jq '.profile.coin' "$out/report.json" 2> /dev/null || echo none)"
  failures="$(grep -c 'not saved' "$out/disk.log" || true)"
  [ -e "$data/config.xml" ] && gone="no" || gone="yes"
  rm "$data/filler"
  "$bin" --headless --data-dir "$data" --frames 30 --input "$out/one-save.txt" --report "$out/report.json" \
    2> "$out/disk.log" || status=$?
  coins="$(jq '.profile.coin' "$out/report.json" 2> /dev/null || echo none)"
  # Two more starts with a save each: the backup must still be the player's.
  for _ in 1 2; do "$bin" --headless --data-dir "$data" --frames 30 --input "$out/one-save.txt" 2> /dev/null || status=$?; done
  backup="$(save "$data/config.xml.bak")"
  lost="nothing"
  [ "$status" -eq 0 ] && [ "$fullCoins" = "700" ] && [ "$failures" -ge 1 ] && [ "$gone" = "yes" ] \
    && [ "$coins" = "700" ] && [ "${backup% *}" = "700" ] \
    || lost="status $status, $fullCoins coins on the full disk, $coins after, backup $backup"
  row "disk full after a damaged save, then freed" \
      "full: backup loaded ($fullCoins coins), $failures failed saves, config.xml missing: $gone; freed: backup loaded ($coins coins), backup kept" "$lost"
  umount "$data"
  mounted=()
else
  row "disk full after a damaged save, then freed" "skipped: a tmpfs can not be mounted here (needs root)" "nothing"
fi

# --- Values of a later version after the known list ----------------------------------------------
data="$out/later"
mkdir -p "$data"
later='<newCounter value="7"/>
<newSwitch value="1"/>'
write_save "$data/config.xml" 800 "$later"
status=0
"$bin" --headless --data-dir "$data" --frames 30 --input "$out/one-save.txt" 2> /dev/null || status=$?
tail="$(/usr/bin/python3 -c '
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
print(len(root), " ".join(e.tag + "=" + e.get("value") for e in root[193:]), root[3].get("value"))' "$data/config.xml")"
lost="nothing"
[ "$status" -eq 0 ] && [ "$tail" = "195 newCounter=7 newSwitch=1 800" ] || lost="status $status, saved: $tail"
row "a later version's values after the list" "kept in order by the save: ${tail#* }" "$lost"

# --- Coins at the cap ------------------------------------------------------------------------------
data="$out/cap"
mkdir -p "$data"
write_save "$data/config.xml" 999999990
# Every hero and weapon at its top level: the bot has nothing to spend the coins on between fights.
/usr/bin/python3 - "$data/config.xml" <<'PY'
import re, sys
top = {"heroLevel0": 20, "heroLevel1": 40, "heroLevel2": 80}
top.update({f"weaponLevel{i}": 20 + 10 * i for i in range(5)})
text = open(sys.argv[1]).read()
for name, level in top.items():
    text = re.sub(f'<{name} value="[0-9]+"/>', f'<{name} value="{level}"/>', text)
open(sys.argv[1], "w").write(text)
PY
status=0
"$bin" --headless --data-dir "$data" --seed 3 --autoplay --scene level:0 --frames 6000 --report "$out/report.json" \
  2> /dev/null || status=$?
earned="$(jq '.fight.coins' "$out/report.json" 2> /dev/null || echo none)"
saved="$(save "$data/config.xml")"
"$bin" --headless --data-dir "$data" --frames 2 --report "$out/report.json" 2> /dev/null || status=$?
coins="$(jq '.profile.coin' "$out/report.json" 2> /dev/null || echo none)"
lost="nothing"
[ "$status" -eq 0 ] && [ "$earned" != "none" ] && [ "$earned" -gt 9 ] && [ "${saved% *}" = "999999999" ] \
  && [ "$coins" = "999999999" ] || lost="status $status, earned $earned, saved ${saved% *}, next start $coins"
row "coins at the cap (999999990 + a level's $earned)" "saved ${saved% *}, next start $coins" "$lost"

# --- A spin cut short ------------------------------------------------------------------------------
# The wheel from the main menu (no daily dialog: the save holds today's date), one spin, and the
# game ended while the selector runs: at the end of a --frames run, by SIGTERM and by SIGKILL once
# the spin's save is on disk. Two later starts must have paid the drawn cell exactly once: 500
# coins on a new cycle (counter 0), hero 2 on the hundredth spin (counter 100).
spin_save() {   # spin_save FILE COUNTER
  write_save "$1" 0
  sed -i -e 's|<month value="0"/>|<month value="6"/>|' -e 's|<day value="0"/>|<day value="5"/>|' \
    -e "s|<luckTotalCount value=\"0\"/>|<luckTotalCount value=\"$2\"/>|" "$1"
}
printf '480 down 0 39 32\n483 up 0 39 32\n620 down 0 240 113\n623 up 0 240 113\n' > "$out/spin.txt"
wheel=(--headless --clock "2025-06-05 21:00:00" --input "$out/spin.txt")
value() { grep -o "<$2 value=\"[0-9-]*\"" "$1/config.xml" | grep -o '[0-9-]*' | tail -1 || true; }
cut_lost=""
cut_seen=""
for way in frames TERM KILL; do
  data="$out/spin-$way"
  mkdir -p "$data"
  counter=0
  [ "$way" = TERM ] && counter=100
  spin_save "$data/config.xml" "$counter"
  if [ "$way" = frames ]; then
    "$bin" "${wheel[@]}" --data-dir "$data" --frames 660 2> /dev/null
  else
    "$bin" "${wheel[@]}" --data-dir "$data" 2> /dev/null & pid=$!
    pids=("$pid")
    # The spin's save: a pending cell on disk (the start-up's own saves hold none).
    for _ in $(seq 20000); do [ "$(value "$data" luckPending)" -gt 0 ] 2> /dev/null && break; done
    kill -"$way" "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
    pids=()
  fi
  pending="$(value "$data" luckPending)"
  for start in 1 2; do "$bin" --headless --data-dir "$data" --clock "2025-06-05 21:10:00" --frames 5 2> /dev/null || true; done
  got="coins $(value "$data" coin), hero $(value "$data" heroLevel2), spins $(value "$data" luckCount), counter $(value "$data" luckTotalCount), pending $(value "$data" luckPending)"
  want="coins 500, hero 0, spins 2, counter 1, pending 0"
  [ "$way" = TERM ] && want="coins 0, hero 1, spins 2, counter 1, pending 0"
  cut_seen+="${cut_seen:+; }$way: cell $((pending - 1)) pending, then $got"
  [ "$pending" -gt 0 ] && [ "$got" = "$want" ] || cut_lost+="${cut_lost:+; }$way: pending $pending, $got (want $want)"
done
row "cut spin (ended mid-spin by the end of --frames, SIGTERM, SIGKILL)" "$cut_seen" "${cut_lost:-nothing}"

echo "| case | what happened | lost |"
echo "| --- | --- | --- |"
printf '%s\n' "${rows[@]}"
exit "$failed"
