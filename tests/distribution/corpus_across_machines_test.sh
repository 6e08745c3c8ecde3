#!/bin/sh
# The README's command for splitting a corpus across machines with GNU parallel, run with
# this machine as its own remote (-S 2/:): its merged output must be byte for byte what
# one vireon-ocr run over the whole corpus prints. Skipped (exit 77) without parallel.
#
#   corpus_across_machines_test.sh VIREON_OCR FONT PICTURE
set -eu
ocr=$1
font=$2
picture=$3
command -v parallel >/dev/null 2>&1 || { echo "GNU parallel is not installed"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CACHE_HOME="$work/cache"
mkdir "$work/corpus"
# Thirteen screenshots: chunks of five leave a short last one.
for i in 01 02 03 04 05 06 07 08 09 10 11 12 13; do cp "$picture" "$work/corpus/shot$i.bmp"; done
cd "$work/corpus"

"$ocr" --font "$font" --format json shot*.bmp >"$work/one_run.json"
find . -name '*.bmp' | sort |
  parallel --will-cite -S 2/: --keep-order -n 5 "$ocr" --font "$font" --format json >"$work/across.json"

[ "$(wc -l <"$work/one_run.json")" -eq 13 ] || { echo "one run read $(wc -l <"$work/one_run.json") of 13 pictures"; exit 1; }
# find names the files ./shot01.bmp; the output names them as given.
sed 's|"file":"\./|"file":"|' "$work/across.json" >"$work/across_named.json"
if ! cmp -s "$work/one_run.json" "$work/across_named.json"; then
  echo "the merged output differs from one run's:"
  diff "$work/one_run.json" "$work/across_named.json" | head -20
  exit 1
fi
echo "13 pictures in chunks of 5 on two job slots: the same output as one run"
