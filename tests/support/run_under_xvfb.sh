#!/bin/sh
# Runs a test program on a private virtual X server of its own, so tests that read the
# screen see only their own windows and can run side by side. Xvfb picks a free display
# itself (-displayfd), which avoids races between parallel tests.
# Exits 77, which CTest reports as skipped, when Xvfb is not installed.
set -u
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "SKIPPED: Xvfb is not installed, so there is no screen to capture. Install the xvfb package to run $1."
  exit 77
fi
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$folder/display" 2>"$folder/xvfb.log" &
server=$!
tries=0
while [ ! -s "$folder/display" ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 100 ] || ! kill -0 "$server" 2>/dev/null; then
    echo "Xvfb did not start:"
    cat "$folder/xvfb.log"
    kill "$server" 2>/dev/null
    exit 1
  fi
  sleep 0.1
done
DISPLAY=":$(head -n 1 "$folder/display")"
QT_QPA_PLATFORM=xcb
export DISPLAY QT_QPA_PLATFORM
"$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
