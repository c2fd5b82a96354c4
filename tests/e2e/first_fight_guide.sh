#!/usr/bin/env bash
# A new player's first fight: once the tips are closed and a fruit flies, a hand shows the swipe
# with "Swipe to slice!" (read from the report's "texts"), until the first cut. After a cut it
# never shows again, in a level or in survival, also after a restart.
set -euo pipefail
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
play="$JB_SRC/tests/data/e2e/level0_play.txt"
words="Swipe to slice!"

# The three tips of level 0 closed, no swipe (the presses of level0_play.txt before its swipes).
grep -v '^#' "$play" | awk '$1 < 1400' > "$out/tips.txt"
printf '600 down 0 240 47\n602 up 0 240 47\n' > "$out/survival.txt"

run() {   # NAME DATA FRAMES INPUT ARGS...
  local name="$1" data="$2" frames="$3" input="$4"
  shift 4
  "$JB_BIN" --headless --language en --data-dir "$out/$data" --seed 7 --frames "$frames" --input "$input" \
    --report "$out/$name.json" "$@" 2> "$out/$name.log" || { echo "$name exited $?"; cat "$out/$name.log"; exit 1; }
}
shows() { jq -e --arg w "$words" '.texts | index($w) != null' "$out/$1.json" > /dev/null; }
learned() { grep -qs 'swipeLearned' "$out/$1/UserDefault.xml"; }

run first fresh 1580 "$out/tips.txt" --scene level:0
shows first || { echo "no guide in the first fight:"; jq -c .texts "$out/first.json"; exit 1; }
! learned fresh || { echo "remembered without a cut"; exit 1; }
run first-again fresh 1580 "$out/tips.txt" --scene level:0
shows first-again || { echo "a fight left without a cut lost the guide"; exit 1; }

# The scripted swipes cut from frame 1410 on: the guide is gone and stays gone.
run cut played 1700 "$play" --scene level:0
! shows cut || { echo "the guide outlived the first cut:"; jq -c .texts "$out/cut.json"; exit 1; }
learned played || { echo "the cut was not remembered"; exit 1; }
run replay played 1580 "$out/tips.txt" --scene level:0
! shows replay || { echo "the guide came back in a later fight"; exit 1; }
run survival played 1500 "$out/survival.txt" --scene survival
jq -e '.sceneChildren == ["SurvivalLayer"]' "$out/survival.json" > /dev/null
! shows survival || { echo "the guide came back in survival"; exit 1; }
echo "first fight guide ok"
