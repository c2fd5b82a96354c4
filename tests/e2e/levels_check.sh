#!/usr/bin/env bash
# The level tool's own tests, then the rule check of every committed level map, with Tiled's round
# trip and rendering when the tiled package is installed.
set -euo pipefail
src="${JB_SRC:-$(cd "$(dirname "$0")/../.." && pwd)}"
export PYTHONDONTWRITEBYTECODE=1
/usr/bin/python3 -m unittest discover -s "$src/tools/levels" 2>&1
if command -v tiled >/dev/null && command -v tmxrasterizer >/dev/null; then
  /usr/bin/python3 "$src/tools/levels/leveltool.py" check --tiled
else
  echo "tiled is not installed: checking the maps without Tiled's round trip"
  /usr/bin/python3 "$src/tools/levels/leveltool.py" check
fi
