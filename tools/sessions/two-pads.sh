#!/usr/bin/env bash
set -u
t0=$(date +%s.%N)
log() { echo "$(echo "$(date +%s.%N) - $t0" | bc) $1" >> "$OUT/events.txt"; }
sx() { echo $(( WX + $1 * WW / 1920 )); }
sy() { echo $(( WY + $1 * WH / 1080 )); }
: > "$OUT/events.txt"
xdotool key Escape; sleep 0.3   # the first Escape closes nothing; pause the beat with Space
xdotool key space; sleep 0.5; log quiet
xdotool mousemove "$(sx 1024)" "$(sy 976)" mousedown 1; log pad1down; sleep 1.5
xdotool keydown s; log pad2down; sleep 1.5
import -window root "$OUT/two_pads.png"
xdotool keyup s; log pad2up; sleep 1.0
xdotool mouseup 1; log pad1up; sleep 1.0
