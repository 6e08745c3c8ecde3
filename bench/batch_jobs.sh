#!/bin/sh
# Batch benchmark: one vireon-ocr process reads 1,000 different DS screens (256 x 192) of
# kanji drawn with a 32,736-glyph font made from GNU Unifont, as a translator reads a
# folder of screenshots. Times --jobs 1 against the default (one job per core) for each
# engine with hyperfine, and states screens per second and the speed-up.
#
#   bench/batch_jobs.sh [BUILD_FOLDER]     (default: build)
#
# Installs hyperfine when it is missing: it serves the benchmarks only.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
screens=${SCREENS:-1000}
runs=${RUNS:-3}

if ! command -v hyperfine >/dev/null; then
  as_root=""
  [ "$(id -u)" -eq 0 ] || as_root=sudo
  DEBIAN_FRONTEND=noninteractive $as_root apt-get update
  DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y --no-install-recommends hyperfine
fi
cmake --build "$build" --target vireon-ocr make_kanji_screen >/dev/null

ocr="$build/tools/vireon-ocr"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/whole_process/make_kanji_screen" "$work" "$screens"
font="$work/kanji.nftr"
cores=$(nproc)

for engine in exact classic; do
  # The two runs must agree: a parallel batch prints what a serial one prints, in order.
  "$ocr" --font "$font" --engine $engine --format tsv --jobs 1 "$work/screens" >"$work/serial.tsv"
  "$ocr" --font "$font" --engine $engine --format tsv "$work/screens" >"$work/parallel.tsv"
  cmp -s "$work/serial.tsv" "$work/parallel.tsv" || { echo "$engine: --jobs changed the output" >&2; exit 1; }
  hyperfine --warmup 1 --runs "$runs" --export-json "$work/$engine.json" \
    -n "$engine --jobs 1" "$ocr --font $font --engine $engine --format tsv --jobs 1 $work/screens" \
    -n "$engine --jobs $cores" "$ocr --font $font --engine $engine --format tsv $work/screens"
done

echo
echo "$screens screens on $cores cores:"
python3 - "$screens" "$work/exact.json" "$work/classic.json" <<'PYTHON'
import json, sys
screens = int(sys.argv[1])
for path in sys.argv[2:]:
    serial, parallel = json.load(open(path))["results"]
    print(f'  {serial["command"]}: {serial["mean"]:.2f} s, {screens / serial["mean"]:.0f} screens/s; '
          f'{parallel["command"]}: {parallel["mean"]:.2f} s, {screens / parallel["mean"]:.0f} screens/s; '
          f'speed-up {serial["mean"] / parallel["mean"]:.2f}x')
PYTHON
