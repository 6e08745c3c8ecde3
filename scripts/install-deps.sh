#!/bin/sh
# Installs what building, running and testing Vireon needs on Debian 12 (run as root).
# Packages already present are left as they are.
set -eu
packages="
  build-essential cmake git pkg-config
  clang libclang-rt-14-dev
  qt6-base-dev libgl-dev libxkbcommon-dev qt6-qpa-plugins libxcb1-dev libxcb-keysyms1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-websockets-dev
  libsimpleini-dev libjpeg62-turbo-dev libpng-dev libxxhash-dev libcli11-dev nlohmann-json3-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev libavfilter-dev ffmpeg python3
  unifont hyperfine parallel
  xvfb xauth xdotool fonts-dejavu-core
  chromium
"
missing=""
for package in $packages; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing="$missing $package"
done
if [ -n "$missing" ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  # shellcheck disable=SC2086
  apt-get install -y --no-install-recommends $missing
fi
