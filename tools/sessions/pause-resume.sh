#!/usr/bin/env bash
set -u
t0=$(date +%s.%N)
log() { echo "$(echo "$(date +%s.%N) - $t0" | bc) $1" >> "$OUT/events.txt"; }
sx() { echo $(( WX + $1 * WW / 1920 )); }
sy() { echo $(( WY + $1 * WH / 1080 )); }
tap() { xdotool mousemove "$(sx $1)" "$(sy $2)" click 1; sleep 0.12; }
stepx() { local s=$1; echo $(( 262 + s*100 + (s/4)*12 + 46 )); }
: > "$OUT/events.txt"
for s in 0 2 4 6 8 10 12 14; do tap "$(stepx $s)" 248; done
log built; sleep 2.6
xdotool key space; log pause; sleep 1.2
xdotool key space; log resume; sleep 2.3
xdotool key space; log pause2; sleep 1
xdotool key space; log resume2; sleep 1.7
tap 225 75; log stop; sleep 1
