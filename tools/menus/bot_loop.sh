#!/usr/bin/env bash
# The bot from a plain start with a fresh profile for FRAMES frames (default 40000, about 11
# minutes of play): prints the levels it cleared, their stars, how often it entered each, the
# shop trips and the screens it went through, from its report and the saved profile.
#   tools/menus/bot_loop.sh [FRAMES] [SEED] [STYLE]   (STYLE: on or casual; JB_BIN: the binary)
set -euo pipefail
src="$(cd "$(dirname "$0")/../.." && pwd)"
bin="${JB_BIN:-$src/build/release/juiceblade}"
frames="${1:-40000}"
seed="${2:-11}"
style="${3:-on}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
autoplay="--autoplay"
[ "$style" = casual ] && autoplay="--autoplay=casual"
start=$(date +%s.%N)
"$bin" --headless --data-dir "$work/data" --seed "$seed" "$autoplay" --frames "$frames" \
  --report "$work/report.json" > "$work/log.txt" 2>&1
end=$(date +%s.%N)
/usr/bin/python3 - "$work" "$frames" "$seed" "$style" "$start" "$end" <<'SUMMARY'
import json, sys
import xml.etree.ElementTree as ET
work, frames, seed, style, start, end = sys.argv[1:]
report = json.load(open(f"{work}/report.json"))
saved = {e.tag: int(e.get("value")) for e in ET.parse(f"{work}/data/config.xml").getroot()}
scenes = report["scenesVisited"]
cleared = [l for l in range(28) if saved[f"levelStar{l}"] > 0]
print(f"bot {style}, seed {seed}, {frames} frames in {float(end) - float(start):.1f} s")
print(f"levels cleared: {len(cleared)} ({cleared[0] if cleared else '-'}..{cleared[-1] if cleared else '-'}), "
      f"in order: {cleared == list(range(len(cleared)))}; unlocked up to {saved['unLockMaxLevel']}")
print("stars:  ", [saved[f"levelStar{l}"] for l in cleared])
print("entries:", [saved[f"levelEnter{l}"] for l in range(saved["unLockMaxLevel"] + 1)])
print("losses: ", [saved[f"levelDead{l}"] for l in range(saved["unLockMaxLevel"] + 1)])
print(f"coins {saved['coin']}, diamonds {saved['diamond']}; shop trips {report.get('autoplay', {}).get('shopTrips', 0)}")
print(f"{len(scenes)} screens:", " > ".join(scenes[:12]), "...", " > ".join(scenes[-6:]))
SUMMARY
