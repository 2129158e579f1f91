#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz and runs each for N seconds: scripts/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
scripts/setup.sh
if [ ! -f build/fuzz/CMakeCache.txt ]; then
  cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DWUBFORGE_BUILD_BENCH=OFF -DWUBFORGE_BUILD_SOUNDS=OFF >/dev/null
fi
targets=(png_decode_fuzz preferences_open_fuzz)
cmake --build build/fuzz -j "$(nproc)" --target "${targets[@]}" -- --no-print-directory -s
# Scratch files of the targets stay inside the build folder.
export TMPDIR="$PWD/build/fuzz/tmp"
mkdir -p "$TMPDIR"
for target in "${targets[@]}"; do
  corpus="build/fuzz/corpus/$target"
  mkdir -p "$corpus"
  seeds="tests/fuzz/seeds/${target%%_*}" # png_decode_fuzz -> seeds/png
  echo "== $target for ${seconds}s"
  "build/fuzz/tests/fuzz/$target" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="build/fuzz/" "$corpus" "$seeds" 2>&1 | grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::peak_rss|==|SUMMARY|.*ERROR)' || true
  if ls build/fuzz/crash-* build/fuzz/leak-* build/fuzz/timeout-* build/fuzz/oom-* >/dev/null 2>&1; then
    echo "Fuzzing found a failing input: build/fuzz/crash-*, leak-*, timeout-* or oom-*."
    exit 1
  fi
done
rm -rf "$TMPDIR"
