#!/usr/bin/env bash
# Whole-process render speed: start, screen build, frame loop, mix, WAV writing and exit of
# `wubforge render`, as a multiple of real time, for 30, 120 and 600 s of the 18-row beat, the dense
# beat (every step of every row on) and the demo beat, on all cores and on one (taskset -c CORE, 6
# unless given). On all cores the render mixes on several threads and writes beside the mix; on one it
# does everything on one thread. Each figure is the best of RUNS runs (a busy machine only ever makes
# a run slower); the md5 of each WAV shows that every run of a beat and length wrote the same file.
# Given a BASELINE binary too, each round runs it just before the binary, so both see the same moments
# of a machine whose speed wanders, and each line shows both and whether their files are the same.
#   bench/render_speed.sh [WUBFORGE_BINARY] [RUNS] [CORE] [BASELINE]
# Every run writes a new file; REPLACE=1 in the environment times renders over the last run's file.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
binary="${1:-$here/../build/default/wubforge}"
runs="${2:-5}"
core="${3:-6}"
baseline="${4:-}"
replace="${REPLACE:-0}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

# name and the render options that choose the beat
beats=(
  "18-row|--beat $here/beats/eighteen_rows.json"
  "dense|--beat $here/beats/eighteen_busy_rows.json"
  "demo|--demo"
)

# Wall seconds of one whole process, to the microsecond.
run_once() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}

binaries=("$binary")
if [ -n "$baseline" ]; then
  binaries=("$baseline" "$binary")
  printf '%-7s %7s  %-10s %9s %10s %9s %10s  %s\n' beat seconds cores base_s base_x best_s x_realtime md5
else
  printf '%-7s %7s  %-10s %9s %10s  %s\n' beat seconds cores best_s x_realtime md5
fi
for cores in all "$core"; do
  for entry in "${beats[@]}"; do
    name="${entry%%|*}"
    read -r -a options <<<"${entry#*|}"
    for seconds in 30 120 600; do
      best=()
      for ((i = 0; i < runs; i++)); do
        for b in "${!binaries[@]}"; do
          wav="$out/$name-$seconds-$b.wav"
          command=("${binaries[$b]}" render "${options[@]}" --seconds "$seconds" --out "$wav")
          [ "$cores" = all ] || command=(taskset -c "$cores" "${command[@]}")
          # Each run writes a new file, as a render of a new beat does; replacing an old one costs more
          # where the file system frees the old file's blocks on the disk at once (mounted with discard).
          [ "$replace" = 1 ] || rm -f "$wav"
          us=$(run_once "${command[@]}")
          if [ -z "${best[$b]:-}" ] || [ "$us" -lt "${best[$b]}" ]; then best[$b]=$us; fi
        done
      done
      last=$((${#binaries[@]} - 1))
      sum=$(md5sum "$out/$name-$seconds-$last.wav" | cut -c1-32)
      if [ -n "$baseline" ]; then
        same=$(cmp -s "$out/$name-$seconds-0.wav" "$out/$name-$seconds-1.wav" && echo same || echo DIFFERENT)
        awk -v n="$name" -v s="$seconds" -v c="$cores" -v base="${best[0]}" -v us="${best[1]}" -v m="$sum ($same)" \
          'BEGIN { printf "%-7s %7d  %-10s %9.4f %10.0f %9.4f %10.0f  %s\n", n, s, (c == "all" ? "all" : "taskset " c), base / 1e6, s / (base / 1e6), us / 1e6, s / (us / 1e6), m }'
      else
        awk -v n="$name" -v s="$seconds" -v c="$cores" -v us="${best[0]}" -v m="$sum" \
          'BEGIN { printf "%-7s %7d  %-10s %9.4f %10.0f  %s\n", n, s, (c == "all" ? "all" : "taskset " c), us / 1e6, s / (us / 1e6), m }'
      fi
    done
  done
done
