#!/bin/sh
# Fails when the vireon-ocr file given names Qt or FFmpeg among the shared libraries it
# needs: those belong to its modules, loaded only for recordings and --watch, so that a
# picture batch and --help start without them.
set -eu
program=$1
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
if [ -z "$needed" ]; then
  echo "readelf listed no needed libraries of $program" >&2
  exit 1
fi
heavy=$(echo "$needed" | grep -E '^lib(Qt|av|sw|postproc)' || true)
if [ -n "$heavy" ]; then
  echo "$program links what only its modules may bring:" >&2
  echo "$heavy" >&2
  exit 1
fi
echo "$program needs: $(echo "$needed" | tr '\n' ' ')"
