#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz", clang) and runs each for a bounded time.
#   FUZZ_SECONDS   seconds per target (default 60)
#   arguments      target names (default: every fuzz/*.cpp)
# Corpora grow in build/fuzz/corpus/NAME (seeded from fuzz/corpus/NAME); crashing inputs are
# kept in build/fuzz/artifacts/. Exits non-zero when a target found a crash. Not run in CI.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-60}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in fuzz/*.cpp; do targets+=("$(basename "$src" .cpp)"); done
fi

mkdir -p build/fuzz/artifacts
status=0
for t in "${targets[@]}"; do
  corpus="build/fuzz/corpus/$t"
  mkdir -p "$corpus"
  seeds=()
  [ -d "fuzz/corpus/$t" ] && seeds=("fuzz/corpus/$t")
  echo "== fuzz_$t for ${seconds}s"
  if ! "build/fuzz/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -max_len=65536 \
        -dict=fuzz/xml.dict -print_final_stats=1 -artifact_prefix="build/fuzz/artifacts/$t-" \
        "$corpus" "${seeds[@]}" > "build/fuzz/$t.log" 2>&1; then
    echo "   FAILED, see build/fuzz/$t.log and build/fuzz/artifacts/"
    status=1
  fi
  grep -E "DONE |stat::number_of_executed_units|stat::average_exec_per_sec|stat::peak_rss_mb" "build/fuzz/$t.log" \
    | sed 's/^/   /' || true
done
exit $status
