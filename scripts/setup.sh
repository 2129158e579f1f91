#!/usr/bin/env bash
# Installs the Debian packages Wubforge builds and tests with; quiet and quick when all are there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build lld pkg-config git
  juce-modules-source libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev
  libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev libcurl4-openssl-dev
  libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev libxi-dev libgl-dev
  libsqlite3-dev sqlite3 libfluidsynth-dev fluid-soundfont-gm libcli11-dev nlohmann-json3-dev libsystemd-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-dejavu-core dbus-daemon
  clang-14 libclang-rt-14-dev
  sox
  libopenal-dev
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
