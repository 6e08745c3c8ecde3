#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "font/nftr_decoder.h"
#include "platform/result.h"

namespace vireon::batch {

// The mark a table gives a code whose glyph stands for no character of the font's
// encoding, the same mark a reading gives such a glyph.
inline constexpr std::u16string_view kPlaceholderCharacter = u"\uFFFD";

// One code of the font's character map that has a glyph.
struct TableEntry {
  std::uint16_t code = 0;
  std::vector<std::uint8_t> bytes;  // the code as the game stores it in the font's encoding
  std::u16string character;         // kPlaceholderCharacter when the code stands for no character
  bool placeholder = false;
  std::uint32_t glyph = 0;
  GlyphMetrics metrics;
};

// The font's character map, one entry per code in code order. A code the maps give twice
// keeps the glyph the first map in the chain gives it, as reading does; codes mapped to
// no glyph are not in the maps at all, and codes without a form in the encoding are left
// out, as no text can hold them.
std::vector<TableEntry> CharacterTable(const DecodedFont& font);

// The table as a text file of "HEX=character" lines: HEX the stored bytes as hex digits,
// the character in UTF-8 with tab, line breaks and backslash written as \t, \n, \r, \\.
std::string TableText(const std::vector<TableEntry>& entries);

// The table as JSON lines, one object per code: "code" (the hex digits as in the text
// table), "character", "placeholder", "glyph", "left", "width", "advance".
std::string TableJsonLines(const std::vector<TableEntry>& entries);

// A text table read back: stored bytes to the character in UTF-8, escapes undone. An entry
// whose character is the placeholder mark stays that mark. A line that is not "HEX=character" is refused with its
// line number; blank lines are skipped.
using ReadTableMap = std::map<std::vector<std::uint8_t>, std::string>;
Result<ReadTableMap> ReadTableText(std::string_view text);

}  // namespace vireon::batch
