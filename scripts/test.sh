#!/usr/bin/env bash
# Sets up, builds and runs every test with CTest: scripts/test.sh [default|debug|asan|tsan]
# The benchmarks build beside the test run, at the lowest priority, so they use the time the tests spend
# waiting; a benchmark that no longer compiles fails the command as a test would.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
scripts/setup.sh
scripts/build.sh "$preset"
bench_log="build/$preset/benchmarks-build.log"
nice -n 19 cmake --build --preset "$preset" --target benchmarks -j "$(nproc)" >"$bench_log" 2>&1 &
bench=$!
trap '[ -z "$bench" ] || kill "$bench" 2>/dev/null || true' EXIT
status=0
ctest --preset "$preset" -j "$(nproc)" --timeout 600 || status=$?
bench_status=0
wait "$bench" || bench_status=$?
bench=""
if [ "$bench_status" -ne 0 ]; then
  cat "$bench_log"
  echo "The benchmarks do not build (log: $bench_log)."
  status=1
fi
exit "$status"
