#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz and runs them all side by side, spread over
# the processor's cores, each input held to 512 MB of memory and 2 s; then prints per target the
# executions, crashes, out-of-memory and timeouts:
#   scripts/fuzz.sh [SECONDS]   every target runs for SECONDS (default 60)
#   scripts/fuzz.sh --runs N    every target runs N inputs in all
# Failing inputs land in build/fuzz/artifacts/; the exit code is 1 when there are any.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=""
seconds=60
case "${1:-60}" in
  --runs) runs="${2:?--runs needs a count}" ;;
  *[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS] | --runs N" >&2; exit 2 ;;
  *) seconds="${1:-60}" ;;
esac
scripts/setup.sh
if [ ! -f build/fuzz/CMakeCache.txt ]; then
  cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DWUBFORGE_BUILD_BENCH=OFF -DWUBFORGE_BUILD_SOUNDS=OFF >/dev/null
fi
# Each target reads one kind of file; its seeds are tests/fuzz/seeds/<kind>. The beat file reader's
# target (beat_file_fuzz, seeds/beat) joins this list once the reader exists.
targets=(wav_load_fuzz png_decode_fuzz preferences_open_fuzz)
# Largest input tried: sound files stay small, as a longer one only repeats the sample conversion.
declare -A max_len=([wav_load_fuzz]=8192 [png_decode_fuzz]=65536 [preferences_open_fuzz]=65536)
cmake --build build/fuzz -j "$(nproc)" --target "${targets[@]}" -- --no-print-directory -s

# Scratch files of the targets go to memory when it can, so the store's syncs cost nothing.
scratch_root=build/fuzz
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch_root=/dev/shm
export TMPDIR="$(mktemp -d "$scratch_root/wubforge-fuzz.XXXXXX")"
trap 'rm -rf "$TMPDIR"' EXIT
# The quarantine of freed memory that AddressSanitizer keeps is held small, so the memory limit
# measures what a reader allocates rather than what the checker holds back.
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=32}"
workers=$(($(nproc) / ${#targets[@]}))
[ "$workers" -ge 1 ] || workers=1
if [ -n "$runs" ]; then
  limit=(-runs=$(((runs + workers - 1) / workers)))
  length="$runs inputs"
else
  limit=(-max_total_time="$seconds")
  length="$seconds s"
fi
rm -rf build/fuzz/logs
mkdir -p build/fuzz/artifacts build/fuzz/logs
touch build/fuzz/logs/.started # failing inputs of earlier runs stay, but are not counted again
echo "Fuzzing ${#targets[@]} targets, $workers processes each, $length per target"
for target in "${targets[@]}"; do
  kind="${target%%_*}" # wav_load_fuzz -> wav
  mkdir -p "build/fuzz/corpus/$target"
  # The processes of one target share its corpus folder and pick up each other's finds.
  for worker in $(seq 1 "$workers"); do
    "build/fuzz/tests/fuzz/$target" "${limit[@]}" -rss_limit_mb=512 -timeout=2 -max_len="${max_len[$target]}" \
      -print_final_stats=1 -artifact_prefix="build/fuzz/artifacts/$target-" \
      "build/fuzz/corpus/$target" "tests/fuzz/seeds/$kind" >"build/fuzz/logs/$target-$worker.log" 2>&1 &
  done
done
wait || true

failed=0
printf '%-24s %12s %8s %14s %9s\n' target executions crashes out-of-memory timeouts
for target in "${targets[@]}"; do
  executions=0
  crashes=0
  for log in build/fuzz/logs/"$target"-*.log; do
    done_runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || true)
    executions=$((executions + ${done_runs:-0}))
    # A process that stopped without its final figures died some other way.
    [ -n "$done_runs" ] || crashes=$((crashes + 1))
  done
  count() { find build/fuzz/artifacts -name "$target-$1-*" -newer build/fuzz/logs/.started | wc -l; }
  ooms=$(count oom)
  timeouts=$(count timeout)
  crashes=$((crashes + $(count crash) + $(count leak)))
  printf '%-24s %12s %8s %14s %9s\n' "$target" "$executions" "$crashes" "$ooms" "$timeouts"
  [ $((crashes + ooms + timeouts)) -eq 0 ] || failed=1
done
if [ "$failed" -ne 0 ]; then
  echo "Fuzzing found failing inputs: build/fuzz/artifacts/ (logs in build/fuzz/logs/)."
  exit 1
fi
