#!/bin/sh
# Builds the fuzz targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer, libFuzzer)
# and runs each one on its corpus.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]   run each target SECONDS seconds (default 30)
#   scripts/fuzz.sh seeds                   rewrite the seed corpora from make_seeds
#
# Targets: nftr_reader font_recognition settings_file image_loading video_reading font_cache
# classic_cache decompression rom_image narc_archive (default: all built).
# New inputs the fuzzer finds go to a scratch folder, so fuzz/corpus/ is left as it is;
# with FUZZ_MERGE=1 the inputs that add coverage are merged into fuzz/corpus/<target>/.
# An input that crashes, leaks, hangs or breaks a property is kept under
# fuzz-findings/<target>/ and the script fails; a minimized copy belongs in
# tests/data/<target>/ once the fault is fixed, where the regression tests replay it.
#
# Environment: FUZZ_BUILD (build folder, default build-fuzz), FUZZ_JOBS (build jobs, 2).
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
build=${FUZZ_BUILD:-build-fuzz}
all_targets="nftr_reader font_recognition settings_file image_loading video_reading decompression rom_image narc_archive font_cache classic_cache"

dictionary_of() {
  case "$1" in
    nftr_reader|font_recognition) echo "$root/fuzz/dict/nftr.dict" ;;
    settings_file) echo "$root/fuzz/dict/settings.dict" ;;
    image_loading) echo "$root/fuzz/dict/image.dict" ;;
    video_reading) echo "$root/fuzz/dict/video.dict" ;;
    decompression|rom_image|narc_archive) echo "$root/fuzz/dict/rom.dict" ;;
    font_cache) echo "$root/fuzz/dict/font_cache.dict" ;;
    classic_cache) echo "$root/fuzz/dict/classic_cache.dict" ;;
  esac
}

# Memory limits per target, in MB: the resident size of the whole process, and the largest
# single allocation. Fonts, settings files and the pieces of ROM images (64 MB at most once
# decompressed) are small; a picture or video frame of the largest size the decoders
# accept (16384 x 16384, up to 2 GB while decoding) is not.
memory_limits_of() {
  case "$1" in
    image_loading|video_reading) echo "-rss_limit_mb=2560 -malloc_limit_mb=2304" ;;
    *) echo "-rss_limit_mb=1024 -malloc_limit_mb=512" ;;
  esac
}

# The "sanitize" preset's settings, in the fuzzing folder.
configure() {
  cmake --preset sanitize -B "$build" >/dev/null
}

if [ "${1:-}" = seeds ]; then
  configure
  cmake --build "$build" -j"${FUZZ_JOBS:-2}" --target make_seeds
  "$build/fuzz/make_seeds" fuzz/corpus
  exit 0
fi

seconds=30
case "${1:-}" in
  ''|*[!0-9]*) ;;
  *) seconds=$1; shift ;;
esac
targets=${*:-$all_targets}

configure
for target in $targets; do
  cmake --build "$build" -j"${FUZZ_JOBS:-2}" --target "${target}_fuzzer" >/dev/null
done

# The fuzzers' own files go here too (TMPDIR): they end without cleaning up after themselves.
scratch=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export TMPDIR="$scratch"
failed=""
for target in $targets; do
  findings="$root/fuzz-findings/$target"
  mkdir -p "$findings" "$scratch/$target"
  log="$scratch/$target.log"
  # One process, 25 s for any one input, and the target's memory limits.
  status=0
  # shellcheck disable=SC2046
  "$build/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=25 $(memory_limits_of "$target") \
    -dict="$(dictionary_of "$target")" -artifact_prefix="$findings/" -print_final_stats=1 \
    "$scratch/$target" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  edges=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | sed 's/cov: //')
  echo "$target: ${runs:-0} executions in $seconds s, ${edges:-?} edges covered"
  if [ "$status" -ne 0 ]; then
    failed="$failed $target"
    grep -E 'ERROR|Broken property|SUMMARY' "$log" | head -n 5 || true
    echo "  the input is kept in $findings"
  elif [ "${FUZZ_MERGE:-0}" = 1 ]; then
    "$build/fuzz/${target}_fuzzer" -merge=1 "fuzz/corpus/$target" "$scratch/$target" >"$scratch/$target.merge.log" 2>&1
  fi
  rmdir "$findings" 2>/dev/null || true
done
rmdir "$root/fuzz-findings" 2>/dev/null || true
if [ -n "$failed" ]; then
  echo "fuzzing found faults in:$failed" >&2
  exit 1
fi
