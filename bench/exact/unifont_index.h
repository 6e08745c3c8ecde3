#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "recognition/exact/exact_font_index.h"

namespace vireon::bench {

// An indexed font of the given codes, drawn from GNU Unifont (package "unifont"): one
// 16 x 16 cell per glyph, narrow glyphs 8 pixels wide advancing 8, wide ones 16. Codes
// Unifont lacks are left out. Nothing when the font cannot be built.
std::unique_ptr<exact::ExactFontIndex> UnifontIndex(const std::u16string& codes, std::uint8_t lineFeed);

// Printable ASCII, the characters of `required`, then Unifont's kana and kanji until there
// are `count` codes; past 4,000, any code the file holds. The fonts the screen benchmarks
// read their dialogue with.
std::u16string UnifontCodes(std::u16string_view required, std::size_t count);

}  // namespace vireon::bench
