#!/usr/bin/env bash
# Gift codes typed on the desktop, from a plain start with a fresh data folder: the daily reward
# is collected, the main menu's Gift code button opens the dialog, the code is typed and sent
# with Enter. A code added to the local collector is redeemed there and its 400 diamonds land in
# the save; an unknown code shows "this code is not valid"; with no server listening it shows
# "no connection". Escape closes the dialog.
set -euo pipefail
out="$(mktemp -d)"
collector="$JB_COLLECTOR"
"$collector" --db "$out/collector.db" --add-code "JUICE-400" 3 >/dev/null
exec 3< <(exec "$collector" --port 0 --db "$out/collector.db" 2>"$out/collector.log")
collector_pid=$!
trap 'kill "$collector_pid" 2>/dev/null || true; rm -rf "$out"' EXIT
read -r listening <&3
url="http://${listening#listening on }"

# The daily reward's GET, the Gift code button once the intro is over, the code and Enter; the
# last frame of a run shows the verdict. $1: the code.
script() {
  cat <<INPUT
200 down 0 240 57
203 up 0 240 57
470 down 0 231 187
473 up 0 231 187
500 text $1
520 key Return
INPUT
}

# $1: name, $2: code, $3: server URL; the report's texts go to $out/$1.texts.
play() {
  script "$2" > "$out/$1.txt"
  "$JB_BIN" --headless --seed 5 --language en --data-dir "$out/$1" --analytics "$3" --input "$out/$1.txt" \
    --frames 600 --report "$out/$1.json" 2>"$out/$1.log" \
    || { echo "$1: the game failed:"; cat "$out/$1.log"; exit 1; }
  jq -c '.texts' "$out/$1.json" > "$out/$1.texts"
}
diamonds() { sed -n 's/.*<diamond value="\([0-9]*\)"\/>.*/\1/p' "$out/$1/config.xml"; }

play redeemed "JUICE-400" "$url"
"$collector" --db "$out/collector.db" --dump > "$out/dump.json"
jq -e -s 'map(select(.kind == "reward")) | length == 1 and .[0].data.prizeStr == "JUICE-400" and .[0].answer == "3"' \
  "$out/dump.json" >/dev/null || { echo "the code did not reach the collector:"; cat "$out/dump.json"; exit 1; }
[ "$(diamonds redeemed)" = 400 ] || { echo "the save holds $(diamonds redeemed) diamonds, not 400"; exit 1; }
jq -e 'index("You got") != null and index("x400") != null' "$out/redeemed.texts" >/dev/null \
  || { echo "the reward is not shown:"; cat "$out/redeemed.texts"; exit 1; }

play unknown "NOPE-1" "$url"
jq -e 'index("this code is not valid") != null' "$out/unknown.texts" >/dev/null \
  || { echo "an unknown code is not refused:"; cat "$out/unknown.texts"; exit 1; }
[ "$(diamonds unknown)" = 0 ] || { echo "an unknown code credited $(diamonds unknown) diamonds"; exit 1; }

kill -TERM "$collector_pid"
wait "$collector_pid" || true
play offline "JUICE-400" "$url"
jq -e 'index("no connection") != null' "$out/offline.texts" >/dev/null \
  || { echo "no server, yet no network error shown:"; cat "$out/offline.texts"; exit 1; }

# Escape closes the verdict.
{ script "NOPE-2"; echo "560 key Escape"; } > "$out/escape.txt"
"$JB_BIN" --headless --seed 5 --language en --data-dir "$out/escape" --analytics "$url" --input "$out/escape.txt" \
  --frames 600 --report "$out/escape.json" 2>"$out/escape.log"
jq -e '.sceneChildren == ["MainMenu"] and (.texts | index("no connection") == null)' "$out/escape.json" >/dev/null \
  || { echo "Escape did not close the dialog:"; jq -c '.sceneChildren, .texts' "$out/escape.json"; exit 1; }
echo "gift codes ok"
