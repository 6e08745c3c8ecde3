#!/bin/sh
# Reading speed of a 10-minute, 60 frames a second recording of both handheld screens at
# 1x (256 x 384, lossless FFV1), decoding included: draws the recording once, then reads
# it whole-frame and in the dialogue box. The figure to watch is x_realtime, how many
# times faster than the recording plays.
#
#   bench/video_throughput.sh [BUILD_DIR]      (default: build)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
work=${VIREON_BENCH_DIR:-$root/bench/.recording}
cmake --build "$build" -j"${BENCH_JOBS:-2}" --target make_recording video_throughput_bench >/dev/null
mkdir -p "$work"
if [ ! -s "$work/recording.mkv" ]; then
  echo "drawing the recording (36,000 frames)..."
  "$build/bench/video/make_recording" "$work/recording.mkv.part" "$work/font.nftr"
  mv "$work/recording.mkv.part" "$work/recording.mkv"
fi
VIREON_RECORDING="$work/recording.mkv" "$build/bench/video/video_throughput_bench" --benchmark_counters_tabular=true
if [ -x "$build/tools/vireon-ocr" ] && "$build/tools/vireon-ocr" --help 2>&1 | grep -q -- "--every"; then
  echo "vireon-ocr --format srt, whole frames:"
  start=$(date +%s.%N)
  "$build/tools/vireon-ocr" --font "$work/font.nftr" --format srt "$work/recording.mkv" >"$work/recording.srt"
  end=$(date +%s.%N)
  echo "$start $end" | awk '{ printf "%.1f s for 600 s of video: %.1fx real time\n", $2 - $1, 600 / ($2 - $1) }'
fi
