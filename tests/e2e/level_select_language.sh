#!/usr/bin/env bash
# The level names a player reads follow the locale: from a plain start through the main menu's
# LEVELS button, the level select shows English names under LANG=C and LANG=en_US.UTF-8, Chinese
# ones under LANG=zh_CN.UTF-8, and --language en wins over a Chinese locale. What the screen
# shows is read from the report's "texts".
set -euo pipefail
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# The daily reward's button, then LEVELS (design points).
cat > "$out/levels.txt" <<'INPUT'
200 down 0 240 57
203 up 0 240 57
450 down 0 240 120
453 up 0 240 120
INPUT

run() {   # NAME LANG ARGS...
  local name="$1" lang="$2"
  shift 2
  env -u LC_ALL -u LC_MESSAGES LANG="$lang" "$JB_BIN" --headless --data-dir "$out/$name" --seed 3 \
    --input "$out/levels.txt" --frames 560 --report "$out/$name.json" "$@" 2> "$out/$name.log" \
    || { echo "$name exited $?"; cat "$out/$name.log"; exit 1; }
}
run c C
run en en_US.UTF-8
run zh zh_CN.UTF-8
run zh-en zh_CN.UTF-8 --language en
run c-zh C --language zh

/usr/bin/python3 - "$out" <<'PY'
import json, re, sys
out = sys.argv[1]
han = re.compile("[\u3000-\u9fff\uff00-\uffef]")
def texts(run):
    report = json.load(open(f"{out}/{run}.json"))
    assert report["sceneChildren"] == ["LevelSelectLayer"], (run, report["sceneChildren"])
    return report["texts"]
for run in ("c", "en", "zh-en"):
    t = texts(run)
    assert "Orchard Gate" in t, (run, t)
    assert not any(han.search(s) for s in t), (run, t)
for run in ("zh", "c-zh"):
    t = texts(run)
    assert "果园大门" in t, (run, t)
    assert "Orchard Gate" not in t, (run, t)
PY
echo "level select language ok"
