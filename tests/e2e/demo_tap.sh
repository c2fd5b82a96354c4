#!/usr/bin/env bash
# The demo's button, tapped through an --input script: the screenshot shows the indicator
# turned green and the report counts one tap.
set -euo pipefail
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
cat > "$out/tap.txt" <<'INPUT'
# a tap on the demo button at (240, 60)
10 down 0 240 60
12 up 0 240 60
INPUT
"$JB_BIN" --headless --data-dir "$out/data" --scene demo --frames 30 --input "$out/tap.txt" \
  --screenshot "$out/before.png@5" --screenshot "$out/after.png" --report "$out/report.json" 2> "$out/log.txt"
# With the game's resources every picture, font and armature of the demo loads.
if grep -E "can not (load|read)" "$out/log.txt"; then
  echo "the demo misses resources" >&2
  exit 1
fi
/usr/bin/python3 - "$out" <<'CHECK'
import json, sys
from PIL import Image
out = sys.argv[1]
report = json.load(open(f"{out}/report.json"))
assert report["frames"] == 30, report["frames"]
assert report["demo"]["taps"] == 1, report["demo"]
assert report["sceneChildren"] == ["DemoLayer"], report["sceneChildren"]
for key in ("updateMs", "drawMs", "drawCalls"):
    assert set(report[key]) >= {"min", "median", "p99", "max"}, report[key]
before = Image.open(f"{out}/before.png").convert("RGBA")
after = Image.open(f"{out}/after.png").convert("RGBA")
assert before.size == after.size == (480, 320), before.size
# The indicator square (design x 20..60, y 40..80) is red before the tap and green after it.
r, g, b, a = before.getpixel((40, 320 - 60))
assert r > 150 and g < 80, (r, g, b)
r, g, b, a = after.getpixel((40, 320 - 60))
assert g > 150 and r < 80, (r, g, b)
print("demo tap ok")
CHECK

# Without the pictures the demo draws what it makes in code, and the button still counts (the
# folder holds only the language texts, without which --resources is refused).
mkdir -p "$out/none/languageXml"
cp "$JB_SRC/Resources/languageXml/langueEnglishValue.xml" "$out/none/languageXml/"
"$JB_BIN" --headless --data-dir "$out/data" --resources "$out/none" --scene demo --frames 30 --input "$out/tap.txt" \
  --screenshot "$out/bare.png" --report "$out/bare.json" 2> "$out/bare.txt"
grep -q "can not load picture fight/map0.jpg" "$out/bare.txt"
/usr/bin/python3 - "$out" <<'CHECK'
import json, sys
from PIL import Image
out = sys.argv[1]
report = json.load(open(f"{out}/bare.json"))
assert report["demo"]["taps"] == 1, report["demo"]
bare = Image.open(f"{out}/bare.png").convert("RGBA")
r, g, b, a = bare.getpixel((40, 320 - 60))
assert g > 150 and r < 80, (r, g, b)
print("demo without resources ok")
CHECK

# In the background the frame loop stops: frames pass but none is drawn.
printf '5 background\n25 foreground\n' > "$out/away.txt"
"$JB_BIN" --headless --data-dir "$out/data" --scene demo --frames 40 --input "$out/away.txt" --report "$out/away.json"
/usr/bin/python3 - "$out/away.json" <<'CHECK'
import json, sys
report = json.load(open(sys.argv[1]))
assert report["frames"] == 40 and report["framesDrawn"] == 20, report
print("background ok")
CHECK

# Unknown options print the usage and exit with status 2.
set +e
"$JB_BIN" --headless --data-dir "$out/data" --no-such-option 2> "$out/usage.txt"
status=$?
set -e
[ "$status" -eq 2 ] && grep -q "usage: juiceblade" "$out/usage.txt"
