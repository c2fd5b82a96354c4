#!/usr/bin/env bash
# Configures and builds the release tree in build/ (PRESET overrides: debug-asan, fuzz).
#   TARGET   build only this target (default: everything, tests and benchmarks included)
#   JOBS     parallel build jobs (default: the number of cores)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
preset="${PRESET:-release}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "${JOBS:-$(nproc)}" ${TARGET:+--target "$TARGET"}
