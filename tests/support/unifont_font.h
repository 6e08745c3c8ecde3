#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vireon::testing {

// Every code of the Basic Multilingual Plane that GNU Unifont's .hex file draws (some
// 57,000), in file order; empty when the file is missing.
std::u16string AllUnifontCodes();

// An NFTR file of the given codes drawn from GNU Unifont: one 16 x 16 cell per glyph,
// narrow glyphs 8 pixels wide advancing 8, wide ones 16, mapped by a scan map in the order
// given. Each cell has a spare byte, so the classic reader sees every pixel too. Codes
// Unifont lacks are left out.
std::vector<std::uint8_t> UnifontNftr(std::u16string_view codes, std::uint8_t lineFeed);

}  // namespace vireon::testing
