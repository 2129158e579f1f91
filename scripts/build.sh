#!/usr/bin/env bash
# Configures (once) and builds one preset: scripts/build.sh [default|debug|asan|tsan]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
cache="build/$preset/CMakeCache.txt"
# A build folder another generator made can not be reused by the preset's Ninja: it is made anew.
if [ -f "$cache" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$cache"; then
  echo "build/$preset was made by another generator: configuring it anew with Ninja."
  rm -rf "build/$preset"
fi
if [ ! -f "$cache" ]; then
  cmake --preset "$preset" >/dev/null
fi
cmake --build --preset "$preset" -j "$(nproc)" -- --quiet
