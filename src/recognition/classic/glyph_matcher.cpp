/*
 * Applies the substring matching rule in two searches for the first matching glyph: a scan of the
 * font's glyphs in order, and a lookup in a prebuilt index whose 0 result becomes nullopt.
 */
#include "recognition/classic/glyph_matcher.h"

namespace vireon {

bool PatternsMatch(std::string_view glyphBits, std::string_view boxPattern) {
  if (glyphBits.empty() && boxPattern.empty()) return false;
  return boxPattern.find(glyphBits) != std::string_view::npos || glyphBits.find(boxPattern) != std::string_view::npos;
}

std::optional<std::int32_t> ReferenceGlyphMatcher::FirstMatch(std::string_view boxPattern) const {
  // Starts at 1, as the index does, so both matchers answer with positions from 1.
  for (std::size_t i = 1; i < font_.glyphs.size(); ++i) {
    if (PatternsMatch(font_.glyphs[i].bits, boxPattern)) return static_cast<std::int32_t>(i);
  }
  return std::nullopt;
}

std::optional<std::int32_t> IndexedGlyphMatcher::FirstMatch(std::string_view boxPattern) const {
  const std::int32_t position = index_.FirstMatch(boxPattern);
  if (position == 0) return std::nullopt;
  return position;
}

}  // namespace vireon
