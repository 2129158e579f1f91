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
# Many cases wait on real clocks (the soak paced at real time, child processes being killed), so the
# optimised build runs twice as many test processes as there are cores; the sanitizers' processes are
# too large in memory for that.
jobs=$(nproc)
[ "$preset" != default ] || jobs=$((jobs * 2))
status=0
ctest --preset "$preset" -j "$jobs" --timeout 600 || status=$?
bench_status=0
wait "$bench" || bench_status=$?
bench=""
if [ "$bench_status" -ne 0 ]; then
  cat "$bench_log"
  echo "The benchmarks do not build (log: $bench_log)."
  status=1
fi
exit "$status"
