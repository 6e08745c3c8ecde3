#!/bin/sh
# Runs a test program as an ordinary user. Permission tests prove nothing as root, who may
# write into read-only folders and read unreadable files, so under root the program is
# copied to a scratch folder that user can reach and run there as nobody.
#
#   tests/run_unprivileged.sh PROGRAM [ARGUMENT...]
set -eu
if [ "$(id -u)" != 0 ]; then
  exec "$@"
fi
program=$1
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$program" "$scratch/"
chown -R nobody:nogroup "$scratch"
status=0
setpriv --reuid=nobody --regid=nogroup --clear-groups \
  env TMPDIR="$scratch" HOME="$scratch" "$scratch/$(basename "$program")" "$@" || status=$?
exit "$status"
