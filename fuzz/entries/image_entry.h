#pragma once

#include "fuzz/entries/fuzz_entries.h"

namespace vireon::fuzzing {

// The input as a screenshot file given to vireon-ocr: it is decoded or refused with a
// message that names the file and the reason, a decoded picture has the size it claims
// and no more pixels than the size limit allows, and a small one then goes through the
// whole command (recognition and the JSON report) with a matching exit status.
Finding CheckImageLoading(std::span<const std::uint8_t> input);

}  // namespace vireon::fuzzing
