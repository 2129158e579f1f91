#!/usr/bin/env bash
# Builds a beat, changes step counts, pauses, resumes and stops, logging when each action happens.
set -u
t0=$(date +%s.%N)
log() { echo "$(echo "$(date +%s.%N) - $t0" | bc) $1" >> "$OUT/events.txt"; }
# Window-relative design coordinates scaled to the window.
sx() { echo $(( WX + $1 * WW / 1920 )); }
sy() { echo $(( WY + $2 * WH / 1080 )); }
tap() { xdotool mousemove "$(sx $1 0)" "$(sy 0 $2)" click 1; sleep 0.12; }
stepx() { local s=$1; echo $(( 262 + s*100 + (s/4)*12 + 46 )); }
: > "$OUT/events.txt"
log start
# Hi-hat (row 3) on every step of the first page: an onset at every step.
for s in $(seq 0 15); do tap "$(stepx $s)" 456; done
log built
sleep 3
log steps16
tap 1190 75; log steps14; sleep 3
tap 1530 75; log steps16b; sleep 3
for i in $(seq 7); do tap 1530 75; done; log steps30; sleep 4
for i in $(seq 17); do tap 1530 75; done; log steps64; sleep 2.5
import -window root "$OUT/playing64.png"
sleep 1
xdotool key space; log pause; sleep 1.5
xdotool key space; log resume; sleep 2
tap 315 75; log stop; sleep 1.5
log end
