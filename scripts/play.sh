#!/usr/bin/env bash
# Builds the game binary (nothing else: no tests, no benchmarks) and starts it in a window; extra
# arguments go to the binary. The assets are the committed Resources/ folder.
set -euo pipefail
cd "$(dirname "$0")/.."
TARGET=juiceblade bash scripts/build.sh
exec ./build/release/juiceblade --resources Resources "$@"
