#include "font/nftr_font.h"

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

}  // namespace vireon
