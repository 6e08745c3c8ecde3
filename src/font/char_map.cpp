#include "font/nftr_font.h"

#include <algorithm>

namespace vireon {

std::int32_t FindCodePair(const NftrFont& font, std::int32_t glyphIndex) {
  std::int32_t result = -1;
  // A hit in a later block replaces an earlier one, so the whole chain is always scanned.
  for (std::size_t b = 1; b < font.charMap.size(); ++b) {
    const auto& pairs = font.charMap[b].pairs;
    if (!pairs) continue;
    for (std::size_t p = 1; p < pairs->size(); ++p) {
      if (static_cast<std::int32_t>((*pairs)[p].glyph) == glyphIndex) {
        font.hitBlock = static_cast<std::int32_t>(b);
        result = static_cast<std::int32_t>(p);
        break;
      }
    }
  }
  return result;
}

std::optional<char16_t> CharacterForGlyph(const NftrFont& font, std::int32_t glyphIndex) {
  const std::int32_t position = FindCodePair(font, glyphIndex);
  if (position == -1) return std::nullopt;
  const CodePair& pair = (*font.charMap[static_cast<std::size_t>(font.hitBlock)].pairs)[static_cast<std::size_t>(position)];
  return static_cast<char16_t>(static_cast<std::uint16_t>(pair.code));
}

CodePairLookup::CodePairLookup(const NftrFont& font) : font_(font) {
  std::int32_t highest = -1;
  lowest_ = 0;
  bool any = false;
  for (std::size_t b = 1; b < font.charMap.size(); ++b) {
    const auto& pairs = font.charMap[b].pairs;
    if (!pairs) continue;
    for (std::size_t p = 1; p < pairs->size(); ++p) {
      const std::int32_t glyph = (*pairs)[p].glyph;
      lowest_ = any ? std::min(lowest_, glyph) : glyph;
      highest = any ? std::max(highest, glyph) : glyph;
      any = true;
    }
  }
  if (!any) return;
  // Glyphs are 16-bit, so the table never passes 65,536 entries.
  byGlyph_.resize(static_cast<std::size_t>(highest - lowest_) + 1);
  // A later block replaces an earlier one; within a block the first position stays.
  for (std::size_t b = 1; b < font.charMap.size(); ++b) {
    const auto& pairs = font.charMap[b].pairs;
    if (!pairs) continue;
    for (std::size_t p = 1; p < pairs->size(); ++p) {
      Found& found = byGlyph_[static_cast<std::size_t>((*pairs)[p].glyph - lowest_)];
      if (found.block != static_cast<std::int32_t>(b)) found = {static_cast<std::int32_t>(b), static_cast<std::int32_t>(p)};
    }
  }
}

std::optional<char16_t> CodePairLookup::CharacterForGlyph(std::int32_t glyphIndex) const {
  if (glyphIndex < lowest_ || static_cast<std::int64_t>(glyphIndex) - lowest_ >= static_cast<std::int64_t>(byGlyph_.size())) {
    return std::nullopt;
  }
  const Found& found = byGlyph_[static_cast<std::size_t>(glyphIndex - lowest_)];
  if (found.position < 0) return std::nullopt;
  font_.hitBlock = found.block;
  const CodePair& pair = (*font_.charMap[static_cast<std::size_t>(found.block)].pairs)[static_cast<std::size_t>(found.position)];
  return static_cast<char16_t>(static_cast<std::uint16_t>(pair.code));
}

}  // namespace vireon
