#!/usr/bin/env bash
# Sets up, builds and starts the groovebox; without a display it runs the headless commands instead.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh default
app=build/default/wubforge

if [ -n "${DISPLAY:-}" ]; then
  exec "$app" "$@"
fi

echo "No display found: the window can not open here, so Wubforge runs its headless commands instead."
out="${WUBFORGE_OUT:-$PWD/out}"
mkdir -p "$out"
if "$app" --help | grep -q -- "--screenshot"; then
  "$app" "$@" --screenshot "$out/main-screen.png" --frames 120
  echo "Screenshot of the main screen: $out/main-screen.png"
fi
if "$app" --help | grep -q "render"; then
  "$app" "$@" render --demo --seconds 30 --out "$out/demo-beat.wav"
  echo "Rendered demo beat: $out/demo-beat.wav"
fi
echo "To see the window, run it on a desktop or under a virtual display: xvfb-run -a $app"
