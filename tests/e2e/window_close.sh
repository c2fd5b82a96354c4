#!/usr/bin/env bash
# Closing the game's real window (the window manager's close button sends WM_DELETE_WINDOW) saves
# the profile on the way out, as going to the background does: the seconds played are in the file
# afterwards. Runs under Xvfb.
set -euo pipefail
out="$(mktemp -d)"
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$out"' EXIT
for tool in xvfb-run xdotool; do
  command -v "$tool" > /dev/null || { echo "$tool is not installed (scripts/setup-deps.sh installs it)"; exit 1; }
done

cat > "$out/close.sh" <<'INNER'
set -euo pipefail
out="$1"
"$JB_BIN" --data-dir "$out/data" 2> "$out/game.log" & game=$!
trap 'kill -KILL "$game" 2> /dev/null || true' EXIT
xdotool search --sync --pid "$game" --name "Juice Blade" > "$out/window"
window="$(head -1 "$out/window")"
# The player plays for three seconds (a window runs on the real clock), then closes the window.
sleep 3
# What a window manager's close button does: a WM_DELETE_WINDOW message to the window. Under a
# heavily loaded parallel run one such message, sent 3 s after the start, was once not acted on (the
# cause is not found; a second message closed the game), so it is sent again each second, at most
# ten times: this checks the save on closing, not that timing.
cat > "$out/close.py" <<'PY'
import ctypes, sys
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]
display = x11.XOpenDisplay(None)
window = int(sys.argv[1])
event = ClientMessage(type=33, window=window, message_type=x11.XInternAtom(display, b"WM_PROTOCOLS", 0), format=32)
event.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
assert x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
x11.XFlush(display)
PY
# Running and not yet a zombie (kill -0 still reaches a child that has ended but not been waited for).
running() { local state; state="$(ps -o stat= -p "$game")" || return 1; [[ $state != Z* ]]; }
for _ in $(seq 10); do
  running || break
  # The window may be gone by the time a message is sent again.
  /usr/bin/python3 "$out/close.py" "$window" 2> /dev/null || true
  for _ in $(seq 10); do running || break; sleep 0.1; done
done
! running || { echo "ten close messages did not close the game"; cat "$out/game.log"; exit 1; }
status=0
wait "$game" || status=$?
[ "$status" -eq 0 ] || { echo "closed window: exit status $status"; cat "$out/game.log"; exit 1; }
played="$(sed -n 's/.*<totalGameTime value="\([0-9]*\)"\/>.*/\1/p' "$out/data/config.xml")"
[ "${played:-0}" -ge 1 ] || { echo "closing the window saved a play time of '$played' s"; cat "$out/game.log"; exit 1; }
INNER
xvfb-run -a bash "$out/close.sh" "$out"
echo "window close ok"
