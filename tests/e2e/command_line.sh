#!/usr/bin/env bash
# The command line as a new or careless user meets it: a relative --resources from another working
# folder, folders without the game, no display, unreadable or hostile input files, screenshots
# that cannot be written, --help and --version. Errors are one line with a fixed exit status.
set -euo pipefail
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# expect STATUS TEXT CMD...: CMD exits with STATUS and its stderr has exactly one "juiceblade:"
# line, which contains TEXT.
expect() {
  local want="$1" text="$2"
  shift 2
  local status=0
  "$@" > "$out/stdout" 2> "$out/stderr" || status=$?
  local lines
  lines="$(grep -c '^juiceblade: ' "$out/stderr" || true)"
  if [ "$status" -ne "$want" ] || [ "$lines" -ne 1 ] || ! grep -qF -- "$text" "$out/stderr"; then
    echo "$* -> status $status (want $want), stderr:"; cat "$out/stderr"; exit 1
  fi
}

# The README's play command passes a relative --resources; from any working folder every
# start-up picture loads (they were looked up at Resources/Resources/...).
mkdir -p "$out/elsewhere"
ln -s "$JB_SRC/Resources" "$out/elsewhere/assets"
(cd "$out/elsewhere" && "$JB_BIN" --headless --data-dir saves --resources assets --frames 240 2> "$out/relative.log")
if grep -E "can not (read|load)" "$out/relative.log"; then echo "a relative --resources lost files"; exit 1; fi
[ -f "$out/elsewhere/saves/config.xml" ] || { echo "the relative --data-dir holds no save"; exit 1; }

# By default stderr carries problems only; --verbose adds the course of things: the requests
# (built even with telemetry off) and the platform log.
if grep -E "buffer = |^D/pulmox: " "$out/relative.log"; then echo "a default run printed debug lines"; exit 1; fi
"$JB_BIN" --headless --verbose --data-dir "$out/verbose" --frames 240 2> "$out/verbose.log"
grep -q '^\[jb\] buffer = requestxml=' "$out/verbose.log" && grep -q '^D/pulmox: ' "$out/verbose.log" \
  || { echo "--verbose printed no request or platform line:"; cat "$out/verbose.log"; exit 1; }

# Resources that are not there, or not the game's: status 2 before anything runs.
mkdir "$out/empty"
expect 2 "--resources $out/missing is not a folder" "$JB_BIN" --headless --data-dir "$out/d" --resources "$out/missing" --frames 2
expect 2 "--resources $out/empty holds no game files" "$JB_BIN" --headless --data-dir "$out/d" --resources "$out/empty" --frames 2

# No display and no --headless: status 1 instead of an invisible run.
expect 1 "cannot open a window" env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$JB_BIN" --data-dir "$out/d" --frames 2

# Input files: a folder, and lines with control bytes and endless text, are errors with status 2,
# shown escaped and cut.
expect 2 "cannot read input file $out" "$JB_BIN" --headless --data-dir "$out/d" --input "$out" --frames 2
{ printf '1 \033[31mred\n'; } > "$out/escape.txt"
expect 2 "unknown event '\\x1b[31mred'" "$JB_BIN" --headless --data-dir "$out/d" --input "$out/escape.txt" --frames 2
/usr/bin/python3 -c 'print("1 " + "x" * 100000)' > "$out/long.txt"
expect 2 "..." "$JB_BIN" --headless --data-dir "$out/d" --input "$out/long.txt" --frames 2
[ "$(wc -c < "$out/stderr")" -lt 400 ] || { echo "a long input line was not cut"; exit 1; }
expect 2 "--language takes en or zh, not 'fr'" "$JB_BIN" --headless --data-dir "$out/d" --language fr --frames 2
expect 2 "unknown option --bad\\x07\\n" "$JB_BIN" $'--bad\a\n' --headless
if grep -q $'\a' "$out/stderr"; then echo "a control byte reached the terminal"; exit 1; fi

# Screenshots that cannot be written, or that no frame of the run reaches: status 1.
expect 1 "can not write the screenshot $out/no/such/folder.png" \
  "$JB_BIN" --headless --data-dir "$out/d" --frames 3 --screenshot "$out/no/such/folder.png"
expect 1 "is past the last frame (--frames 3)" \
  "$JB_BIN" --headless --data-dir "$out/d" --frames 3 --screenshot "$out/late.png@9"
echo "2 quit" > "$out/quit.txt"
expect 1 "not taken: the run ended at frame 2" \
  "$JB_BIN" --headless --data-dir "$out/d" --input "$out/quit.txt" --screenshot "$out/never.png@50"

# A scene the game does not have, a level outside 0..27 and an empty data folder name (which
# would be the player's own profile): status 2 before anything runs.
for scene in level:99 level:-1 level:1x bogus; do
  expect 2 "--scene takes logo (default), menu, levels, level:N (N 0..27), survival, heroes, weapons, items, demo, not '$scene'" \
    "$JB_BIN" --headless --data-dir "$out/d" --scene "$scene" --frames 2
done
expect 2 "--data-dir needs a folder name" "$JB_BIN" --headless --data-dir "" --frames 2
expect 2 "--data-dir needs a folder name" "$JB_BIN" --headless --data-dir= --frames 2
expect 2 "--resources needs a folder name" "$JB_BIN" --headless --resources "" --frames 2
expect 2 "not '\\xff\\xfe\\x1b'" "$JB_BIN" --headless --data-dir "$out/d" --scene $'\xff\xfe\x1b' --frames 2
if LC_ALL=C grep -q $'\xff' "$out/stderr"; then echo "a byte of bad UTF-8 reached the terminal"; exit 1; fi

# --help gives every option of the synopsis a line of its own; --version the version.
"$JB_BIN" --help > "$out/help.txt"
for option in $(grep -o '\[--[a-z-]*' "$out/help.txt" | tr -d '[' | sort -u); do
  grep -qE "^  $option( |\[|=)" "$out/help.txt" || { echo "--help does not describe $option"; exit 1; }
done
grep -qE '^  --help ' "$out/help.txt" && grep -qE '^  --version ' "$out/help.txt"
grep -qE '^  --scene NAME +where to start: logo \(default\), menu, levels, level:N \(N 0..27\), survival, heroes, weapons, items, demo$' \
  "$out/help.txt" || { echo "--help does not name every scene"; exit 1; }
"$JB_BIN" --version | grep -qE '^juiceblade [0-9]+\.[0-9]+\.[0-9]+$'
echo "command line ok"
