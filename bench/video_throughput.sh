#!/bin/sh
# Reading speed of drawn recordings of both handheld screens (256 x 384 at 1x, 60 frames a
# second, a status line and dialogue typed into a box), decoding included.
#
# First a table: two-minute recordings, lossless FFV1 at 1x and H.264 at CRF 23 as players
# record them (1x; 2x and 3x, each enlarged by blocks and smoothed), each read by
# `vireon-ocr --jobs 2` whole frame and in the dialogue box (--rect), beside the rate at
# which FFmpeg's own `ffmpeg` decodes the same file (the ceiling no reader can pass).
# Columns: real time / wall for each, entries read / texts drawn, entries that differ from
# their text, and the character error rate. Then the in-process benchmark on a 10-minute
# FFV1 recording (skipped with VIREON_BENCH_TABLE_ONLY=1).
#
#   bench/video_throughput.sh [BUILD_DIR]      (default: build)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
work=${VIREON_BENCH_DIR:-$root/bench/.recording}
ocr="$build/tools/vireon-ocr"
cmake --build "$build" -j"${BENCH_JOBS:-2}" --target make_recording video_throughput_bench vireon-ocr >/dev/null
mkdir -p "$work"
command -v ffmpeg >/dev/null || { echo "ffmpeg is missing: scripts/install-deps.sh installs it" >&2; exit 1; }

seconds() { date +%s.%N; }
rate() { echo "$1 $2 $3" | awk '{ printf "%.1f", $3 / ($2 - $1) }'; }

minutes=2
length=$((minutes * 60))
echo "recording | ffmpeg decode | whole frames | dialogue box | entries/texts | differing | CER whole | CER box"
for kind in "ffv1 1 nearest 0" "h264 1 nearest 23" "h264 2 nearest 23" "h264 2 bilinear 23" "h264 3 nearest 23" "h264 3 bilinear 23"; do
  # shellcheck disable=SC2086
  set -- $kind
  name="$1-${2}x-$3"
  file="$work/$name.mkv"
  if [ ! -s "$file" ]; then
    "$build/bench/video/make_recording" "$file.part" "$work/font.nftr" "$minutes" "$@"
    mv "$file.part" "$file"
    mv "$file.part.texts" "$file.texts"
  fi
  scale=$2
  box="$((8 * scale)),$(((192 + 128) * scale)),$((248 * scale - 1)),$(((192 + 184) * scale - 1))"
  start=$(seconds); ffmpeg -v error -i "$file" -f null - ; end=$(seconds)
  decode=$(rate "$start" "$end" "$length")
  start=$(seconds); "$ocr" --font "$work/font.nftr" --format json --jobs 2 "$file" >"$work/$name.whole.json"; end=$(seconds)
  whole=$(rate "$start" "$end" "$length")
  start=$(seconds); "$ocr" --font "$work/font.nftr" --format json --jobs 2 --rect "$box" "$file" >"$work/$name.box.json"; end=$(seconds)
  inbox=$(rate "$start" "$end" "$length")
  wholeErrors=$(python3 "$root/bench/video/transcript_error_rate.py" "$work/$name.whole.json" "$file.texts")
  # The dialogue box holds the dialogue alone: its texts are those of the bottom screen.
  grep -v '^"HP ' "$file.texts" >"$file.box.texts"
  boxErrors=$(python3 "$root/bench/video/transcript_error_rate.py" "$work/$name.box.json" "$file.box.texts")
  echo "$name | ${decode}x | ${whole}x | ${inbox}x | $(echo "$wholeErrors" | awk '{ print $1 "/" $2 }') | $(echo "$wholeErrors" | awk '{ print $3 }') | $(echo "$wholeErrors" | awk '{ print $4 }') | $(echo "$boxErrors" | awk '{ print $4 }')"
done
[ "${VIREON_BENCH_TABLE_ONLY:-0}" = 1 ] && exit 0

if [ ! -s "$work/recording.mkv" ]; then
  echo "drawing the recording (36,000 frames)..."
  "$build/bench/video/make_recording" "$work/recording.mkv.part" "$work/font.nftr"
  mv "$work/recording.mkv.part" "$work/recording.mkv"
  rm -f "$work/recording.mkv.part.texts"
fi
VIREON_RECORDING="$work/recording.mkv" "$build/bench/video/video_throughput_bench" --benchmark_counters_tabular=true
echo "vireon-ocr --format srt, whole frames:"
start=$(seconds)
"$ocr" --font "$work/font.nftr" --format srt "$work/recording.mkv" >"$work/recording.srt"
end=$(seconds)
echo "$start $end" | awk '{ printf "%.1f s for 600 s of video: %.1fx real time\n", $2 - $1, 600 / ($2 - $1) }'
