#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/result.h"

namespace vireon::examples {

// One narrow glyph of GNU Unifont: 16 rows of 8 pixels, bit 7 the leftmost pixel.
using UnifontGlyph = std::array<std::uint8_t, 16>;

// Reads the narrow glyphs of the code points first..last from a Unifont .hex file, whose
// lines read "XXXX:" followed by 32 hex digits (8 x 16 pixels) or 64 (16 x 16, skipped).
Result<std::map<char16_t, UnifontGlyph>> ReadUnifontHex(const std::string& path, char16_t first, char16_t last);

}  // namespace vireon::examples
