#!/usr/bin/env bash
# What the player loses when things go wrong: the game killed (SIGKILL) in the middle of its saves
# again and again, a second instance on the same data folder, and saves damaged in every usual way
# (truncated, NUL bytes, garbage, too large, read-only, a full disk). Prints a table of what was
# lost and exits 1 when anything was.
#
#   tests/reliability/reliability.sh [--kills N] [--seed N]
#
# N kills (default 1000; ctest runs 20). JB_BIN names the game binary (default: the release build).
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
trap 'for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null || true; done; rm -rf "$out"' EXIT
RANDOM="$seed"
rows=()
failed=0
row() {   # row CASE RESULT LOST
  rows+=("| $1 | $2 | $3 |")
  [ "$3" = "nothing" ] || failed=1
}

# save.py FILE: "COIN PLAYTIME" of a save with all 192 values, or "unreadable".
cat > "$out/save.py" <<'PY'
import sys
import xml.etree.ElementTree as ET
try:
    root = ET.parse(sys.argv[1]).getroot()
    values = {e.tag: int(e.get("value")) for e in root}
    assert len(root) == 192
    print(values["coin"], values["totalGameTime"])
except Exception:
    print("unreadable")
PY
save() { /usr/bin/python3 "$out/save.py" "$1"; }

# A profile worth COIN coins, as the game writes it (the values are read by position).
write_save() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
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
names += ["firstLogIn", "totalGameTime"]
defaults = {"luckCount": 3, "musicEnable": 1, "effectEnable": 1, "heroNum": 3, "itemNum": 7, "weaponNum": 5,
            "heroLevel0": 1, "weaponLevel0": 1, "firstGift": 1}
values = dict(defaults, coin=int(sys.argv[2]), firstLogIn=0)
lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<config>"]
lines += [f'    <{n} value="{values.get(n, 0)}"/>' for n in names]
open(sys.argv[1], "w").write("\n".join(lines + ["</config>", ""]))
PY
}

# --- SIGKILL in the middle of saves -------------------------------------------------------------
# Every other frame goes to the background, which saves: the run does little else than save.
/usr/bin/python3 -c '
for i in range(1, 20000):
    print(f"{2 * i} background\n{2 * i + 1} foreground")' > "$out/saves.txt"
data="$out/kills"
"$bin" --headless --data-dir "$data" --frames 2 2> /dev/null
midSave=0
broken=0
backwards=0
leftovers=0
last=0
for ((k = 1; k <= kills; k++)); do
  "$bin" --headless --data-dir "$data" --input "$out/saves.txt" 2> /dev/null & pid=$!
  pids=("$pid")
  # 5 to 84 ms in: the start-up (reading the save, the first frames) and then saves every frame.
  sleep "$(printf '0.%03d' $((RANDOM % 80 + 5)))"
  kill -KILL "$pid" 2> /dev/null || true
  wait "$pid" 2> /dev/null || true
  compgen -G "$data/config.xml.tmp-*" > /dev/null && midSave=$((midSave + 1))
  state="$(save "$data/config.xml")"
  played="${state#* }"
  if [ "$state" = "unreadable" ]; then
    broken=$((broken + 1))
  elif [ "$played" -lt "$last" ]; then
    backwards=$((backwards + 1))
  else
    last="$played"
  fi
done
pids=()
# The next start clears what the kills left behind.
"$bin" --headless --data-dir "$data" --frames 2 2> /dev/null
leftovers="$(find "$data" -name '*.tmp-*' | wc -l)"
lost="nothing"
[ "$broken" -eq 0 ] && [ "$backwards" -eq 0 ] && [ "$leftovers" -eq 0 ] \
  || lost="$broken unreadable, $backwards went back, $leftovers temporary files kept"
row "SIGKILL during saves ($kills kills, $midSave in the middle of a save)" \
    "every save readable; play time $last s, never going back" "$lost"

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

echo "| case | what happened | lost |"
echo "| --- | --- | --- |"
printf '%s\n' "${rows[@]}"
exit "$failed"
