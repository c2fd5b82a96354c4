#!/usr/bin/env bash
# Ending the program saves like going to the background (a quit from the input, SIGTERM and
# Ctrl-C alike), and a second instance on the same data folder says so and leaves the save alone.
set -euo pipefail
out="$(mktemp -d)"
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$out"' EXIT

# A failed step says what it was and shows the end of the game's log.
fail() { echo "$1"; [ -n "${2:-}" ] && grep -v ALSA "$2" | tail -20; exit 1; }

# Waits up to 30 s for a condition on a running instance (a count of busy checks ran out before a
# sanitizer build under load had written its first save).
wait_for() { for _ in $(seq 600); do "$@" && return 0; sleep 0.05; done; return 1; }

played() { sed -n 's/.*<totalGameTime value="\([0-9-]*\)"\/>.*/\1/p' "$1/config.xml"; }

# A quit at frame 301 comes 5 s after the start.
echo "301 quit" > "$out/quit.txt"
"$JB_BIN" --headless --data-dir "$out/quit" --input "$out/quit.txt" 2> "$out/quit.log"
[ "$(played "$out/quit")" -ge 5 ] || { echo "quit saved play time $(played "$out/quit")"; exit 1; }

# The end of a --frames run saves on the way out, and the program waits for the writer thread:
# the file holds that last save (4 s of play), and no temporary file is left.
"$JB_BIN" --headless --data-dir "$out/frames" --scene level:0 --frames 240 2> "$out/frames.log"
[ "$(played "$out/frames")" -eq 4 ] || fail "the --frames run saved play time $(played "$out/frames")" "$out/frames.log"
! ls "$out/frames" | grep -q '\.tmp-' || fail "a save was cut short: $(ls "$out/frames")" "$out/frames.log"

# Signals end the frame loop; the run then saves (a save always puts a new file in place) and
# exits with status 0. The signal comes after a save in the background at frame 61 has been seen,
# in a level (nothing else saves there before the result).
printf '61 background\n62 foreground\n' > "$out/away.txt"
for signal in TERM INT; do
  "$JB_BIN" --headless --data-dir "$out/$signal" --scene level:0 --input "$out/away.txt" \
    2> "$out/$signal.log" & game=$!
  pids+=("$game")
  wait_for grep -qs '<totalGameTime value="1"/>' "$out/$signal/config.xml" \
    || fail "SIG$signal: no save from the background at frame 61" "$out/$signal.log"
  before="$(stat -c %i "$out/$signal/config.xml")"
  kill -"$signal" "$game" || fail "SIG$signal: the game was gone before the signal" "$out/$signal.log"
  status=0
  wait "$game" || status=$?
  [ "$status" -eq 0 ] || fail "SIG$signal: exit status $status" "$out/$signal.log"
  [ "$(stat -c %i "$out/$signal/config.xml")" != "$before" ] || fail "SIG$signal saved nothing" "$out/$signal.log"
done

# While one instance runs, a second one on its folder exits 1 with one line and writes nothing.
"$JB_BIN" --headless --data-dir "$out/shared" 2> "$out/first.log" & first=$!
pids+=("$first")
# Its first save comes after it took the lock.
wait_for [ -f "$out/shared/config.xml" ] || fail "the first instance wrote no save" "$out/first.log"
! flock -n "$out/shared/juiceblade.lock" true || { echo "the first instance holds no lock"; exit 1; }
# Stopped, it still holds the lock, and none of its own saves can change the file.
kill -STOP "$first" || fail "the first instance ended by itself" "$out/first.log"
before="$(sha256sum "$out/shared/config.xml")"
status=0
"$JB_BIN" --headless --data-dir "$out/shared" --frames 5 2> "$out/second.log" || status=$?
[ "$status" -eq 1 ] || { echo "second instance: exit status $status"; exit 1; }
[ "$(wc -l < "$out/second.log")" -eq 1 ] && grep -q "is in use by another running Juice Blade" "$out/second.log" \
  || { echo "second instance said:"; cat "$out/second.log"; exit 1; }
[ "$(sha256sum "$out/shared/config.xml")" = "$before" ] || { echo "the second instance touched the save"; exit 1; }
kill -CONT "$first"
kill -TERM "$first"
status=0
wait "$first" || status=$?
[ "$status" -eq 0 ] || fail "the first instance ended with status $status" "$out/first.log"
echo "quit and lock ok"
