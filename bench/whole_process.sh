#!/bin/sh
# Whole-process benchmark: one process per screenshot, as a script or a hotkey runs it.
# Times `vireon-ocr --help`, `vireon-ocr --engine exact` with the font cache warm and cold
# (emptied before every run), `vireon-ocr --engine classic`, the window's start with that
# font restored (bench/window/window_start, offscreen) and Tesseract (`-l jpn --psm 6`)
# side by side with hyperfine on one DS screen (256 x 192) of kanji drawn with a
# 32,736-glyph font made from GNU Unifont, then states each one's peak resident memory
# and the ratios against Tesseract. On a loaded machine the wall times wait on other
# work; the processor times (user + system) are given beside them.
#
#   bench/whole_process.sh [BUILD_FOLDER]     (default: build)
#
# Installs its own tools (hyperfine, Tesseract with Japanese, GNU time) when they are
# missing: they serve this benchmark only, not building or testing Vireon.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
runs=${RUNS:-30}

install_bench_tools() {
  packages="hyperfine tesseract-ocr tesseract-ocr-jpn time"
  missing=""
  for package in $packages; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing="$missing $package"
  done
  [ -z "$missing" ] && return 0
  as_root=""
  [ "$(id -u)" -eq 0 ] || as_root=sudo
  export DEBIAN_FRONTEND=noninteractive
  $as_root apt-get update
  # shellcheck disable=SC2086
  $as_root apt-get install -y --no-install-recommends $missing
}

install_bench_tools
cmake --build "$build" --target vireon-ocr make_kanji_screen window_start >/dev/null

ocr="$build/tools/vireon-ocr"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/whole_process/make_kanji_screen" "$work"
font="$work/kanji.nftr"
screen="$work/kanji.png"
# A cache of our own, so that the user's is neither used nor filled.
cache="$work/cache"
export XDG_CACHE_HOME="$cache"
export QT_QPA_PLATFORM=offscreen
mkdir "$work/window"
printf '[General]\nNFTR=%s\n' "$font" >"$work/window/Vireon.ini"

help="$ocr --help"
classic="$ocr --font $font --engine classic $screen"
exact="$ocr --font $font --engine exact $screen"
window="$build/bench/window/window_start $work/window"
tesseract="tesseract $screen - -l jpn --psm 6"

# What each one reads, against what was drawn: a timing of wrong answers means little.
echo "Drawn:"
cat "$work/kanji.txt"
for name in classic exact tesseract; do
  eval "command=\$$name"
  $command 2>/dev/null | tr -d '\r' >"$work/$name.txt" || true
  drawn=$(tr -d '\n' <"$work/kanji.txt" | wc -m)
  same=$(python3 -c 'import difflib, sys
drawn = open(sys.argv[1], encoding="utf-8").read().replace("\n", "")
read = open(sys.argv[2], encoding="utf-8", errors="replace").read().replace("\n", "").replace(" ", "")
print(sum(block.size for block in difflib.SequenceMatcher(None, drawn, read, autojunk=False).get_matching_blocks()))' "$work/kanji.txt" "$work/$name.txt")
  echo "$name: reads $same of the $drawn characters drawn"
done

# No shell between hyperfine and the programs: a shell's own start would be most of a
# millisecond-scale figure. Each command has its own preparation; the cold one empties the
# cache before every run.
hyperfine -N --warmup 3 --runs "$runs" --export-markdown "$work/times.md" --export-json "$work/times.json" \
  -p true -n "vireon-ocr --help" "$help" \
  -p true -n "vireon-ocr --engine exact, warm cache" "$exact" \
  -p "rm -rf $cache" -n "vireon-ocr --engine exact, cold cache" "$exact" \
  -p true -n "vireon-ocr --engine classic" "$classic" \
  -p true -n "window start, font restored, warm cache" "$window" \
  -p true -n "tesseract -l jpn --psm 6" "$tesseract"

echo
echo "Peak resident memory (GNU time, best of 3; warm cache):"
for name in help classic exact window tesseract; do
  eval "command=\$$name"
  best=""
  for _ in 1 2 3; do
    kilobytes=$(/usr/bin/time -f %M $command 2>&1 >/dev/null | tail -n 1)
    if [ -z "$best" ] || [ "$kilobytes" -lt "$best" ]; then best=$kilobytes; fi
  done
  echo "  $name: $((best / 1024)) MB"
done

echo
echo "Mean wall time and processor time (user + system), and how many times faster than Tesseract:"
python3 - "$work/times.json" <<'PYTHON'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
tesseract = results[-1]
tesseract_cpu = tesseract["user"] + tesseract["system"]
for result in results:
    cpu = result["user"] + result["system"]
    print(f'  {result["command"]}: wall {result["mean"] * 1000:.1f} ms (min {result["min"] * 1000:.1f} ms), '
          f'processor {cpu * 1000:.1f} ms; {tesseract["mean"] / result["mean"]:.1f}x faster than Tesseract by wall time, '
          f'{tesseract_cpu / cpu:.1f}x by processor time')
PYTHON
