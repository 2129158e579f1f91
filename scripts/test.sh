#!/usr/bin/env bash
# Sets up, builds and runs every test with CTest: scripts/test.sh [default|debug|asan|tsan]
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
scripts/setup.sh
scripts/build.sh "$preset"
ctest --preset "$preset" -j "$(nproc)" --timeout 600
