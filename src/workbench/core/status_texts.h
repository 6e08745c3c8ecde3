#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include "reading/reading_result.h"

namespace vireon {

// The status bar's parts, each short enough to share one line:
// "talk.nftr: 1,234 glyphs".
std::string FontStatusText(std::string_view fileName, std::size_t glyphCount);
// "256 x 384 pixels", with ", read at 2x" when the last exact reading undid an enlargement.
std::string PictureStatusText(int width, int height, int scale);
// "12 characters in 107 ms", or why nothing was read, in the reading's own words
// (reading::UnreadText, or "no font"): "Nothing read (no ink) in 3 ms". A reading that
// stopped at a budget says so even when it read some characters.
std::string ReadingStatusText(const reading::Reading& reading, std::chrono::milliseconds took);

}  // namespace vireon
