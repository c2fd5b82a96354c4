#!/usr/bin/env bash
# Configures and builds the release tree in build/ (PRESET overrides: debug-asan, fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
preset="${PRESET:-release}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
