#!/bin/sh
# Installs what is missing, builds Vireon and starts the window. Without a display it
# reads the bundled example with the command-line tool instead.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# The "release" preset of CMakePresets.json: the window and vireon-ocr in build/.
cmake --preset release
cmake --build --preset release
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/src/app/vireon
fi
echo "No display found: reading the example screenshot with vireon-ocr instead of starting the window."
exec build/tools/vireon-ocr --font build/examples/example.nftr build/examples/example.bmp
