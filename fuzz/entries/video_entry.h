#pragma once

#include "fuzz/entries/fuzz_entries.h"

namespace vireon::fuzzing {

// The input as a recording given to vireon-ocr: it is taken for a video or not by its
// content alone; a video is read to its end or refused with a message that names the
// file; every frame has the size the stream states, within the picture size limit, and
// frames come in order of time; the text of the frames goes through the tracker.
Finding CheckVideoReading(std::span<const std::uint8_t> input);

}  // namespace vireon::fuzzing
