#!/bin/sh
# Fails when an include runs against the folder plan (README, "Folder plan"): the window,
# the capture library and vireon-ocr reach the engines only through the reading service,
# and no folder includes one above it. Every header is included by its path below src/
# (or from the top for tools/ and tests/), so the include lines say it all.
set -eu
cd "$(dirname "$0")/.."

status=0

# forbid FOLDERS -- PATTERN REASON: every include line in the folders' sources that matches
# the pattern is a fault.
forbid() {
  folders=""
  while [ "$1" != "--" ]; do
    folders="$folders $1"
    shift
  done
  shift
  pattern=$1
  reason=$2
  existing=""
  for folder in $folders; do
    [ -e "$folder" ] && existing="$existing $folder"
  done
  [ -n "$existing" ] || return 0
  # shellcheck disable=SC2086
  found=$(grep -rnE --include='*.h' --include='*.cpp' "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" $existing || true)
  if [ -n "$found" ]; then
    echo "$found" | sed "s|\$|   <- $reason|" >&2
    status=1
  fi
}

# The plain C++ layers, below every Qt library.
plain="src/platform/memory_surface.h src/platform/memory_surface.cpp src/platform/ordered_jobs.h
  src/platform/ordered_jobs.cpp src/platform/picture_completeness.h src/platform/picture_completeness.cpp
  src/platform/picture_limits.h src/platform/picture_surface.h src/platform/pixel_rect.h src/platform/result.h
  src/platform/text_holder.h src/platform/text_holder.cpp src/platform/tsv_field.h src/platform/tsv_field.cpp
  src/platform/json_line.h src/platform/json_line.cpp src/platform/mapped_file.h src/platform/mapped_file.cpp
  src/platform/section_file.h src/platform/section_file.cpp
  src/font src/recognition src/reading src/batch src/transcript src/video src/workbench/core
  src/watch/settled_text.h src/watch/settled_text.cpp src/watch/watch_lines.h src/watch/watch_lines.cpp"
# The watch without its Qt loop (src/watch/qt, the watch module, sits with the programs).
watch_plain="src/watch/settled_text.h src/watch/settled_text.cpp src/watch/watch_lines.h src/watch/watch_lines.cpp"

# Programs and their Qt libraries use the engines only through the reading service.
forbid src/workbench/window src/app src/capture src/platform/qt src/watch/qt tools -- \
  'recognition/' 'an engine header outside the reading service'
# Only the engines and the reading service see an engine.
forbid src/platform src/font src/batch src/transcript src/video src/watch src/workbench/core -- \
  'recognition/' 'an engine header below or beside the reading service'
# No Qt in the engine layers.
# shellcheck disable=SC2086
forbid $plain -- 'Q[A-Za-z]*>|Qt[A-Za-z]*/' 'Qt in a plain C++ layer'
# Nothing includes a layer above it.
forbid src -- 'tools/|tests/' 'the product including vireon-ocr or the tests'
forbid src/platform src/font src/recognition src/reading src/batch src/transcript src/video src/watch \
  src/workbench/core src/capture -- 'workbench/window/|app/' 'a lower layer including the window'
# shellcheck disable=SC2086
forbid src/platform src/font src/recognition src/reading src/batch src/transcript src/video $watch_plain \
  src/workbench/core -- 'capture/' 'a lower layer including the capture library'
forbid src/platform src/font src/recognition -- 'reading/|batch/|transcript/|video/|watch/|workbench/' \
  'the engines including a layer above them'
forbid src/platform -- 'font/' 'the platform layer including the font layer'

# vireon-ocr links neither Qt nor FFmpeg: recordings and the watch are modules it loads on
# need, and the run over pictures must not reach into them.
forbid tools src/batch -- 'Q[A-Za-z]*>|Qt[A-Za-z]*/|libav|libsw|video/|watch/qt/|watch/' \
  'vireon-ocr or its picture run reaching Qt, FFmpeg or a module (load it through tools/module_loading.h)'

if [ "$status" -ne 0 ]; then
  echo "check-layers: includes that run against the folder plan (see README, \"Folder plan\")" >&2
fi
exit "$status"
