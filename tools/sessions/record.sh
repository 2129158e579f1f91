#!/usr/bin/env bash
set -u
sx() { echo $(( WX + $1 * WW / 1920 )); }
sy() { echo $(( WY + $1 * WH / 1080 )); }
tap() { xdotool mousemove "$(sx $1)" "$(sy $2)" click 1; sleep 0.2; }
stepx() { local s=$1; echo $(( 262 + s*100 + (s/4)*12 + 46 )); }
for s in 0 4 8 12; do tap "$(stepx $s)" 248; done
for s in 4 12; do tap "$(stepx $s)" 352; done
for s in 0 2 4 6 8 10 12 14; do tap "$(stepx $s)" 456; done
tap 454 75   # Rec
sleep 10
tap 454 75   # the take ends after ten seconds
sleep 1.5
import -window root "$OUT/record_panel.png"
xdotool key Escape; sleep 0.8
tap 1830 75; sleep 0.8   # options
tap 1680 342; sleep 1.5  # Recordings
import -window root "$OUT/recordings.png"
