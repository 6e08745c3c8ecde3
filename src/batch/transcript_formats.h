#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "font/nftr_decoder.h"
#include "platform/tsv_field.h"

namespace vireon::batch {

// The header row of the TSV transcript.
inline constexpr std::string_view kTsvHeader = "file\tline\ttext\n";

using vireon::TsvField;

// One row per text line of a reading: the file, the line number from 1, the line's text
// in UTF-8; a reading without lines gives no row.
std::string TsvRows(std::string_view file, const std::vector<std::u16string>& lines);

// One character as the codes transcript needs it: its character-map code, or nothing
// for a placeholder (ink no glyph explains, or a glyph no code maps to).
using CharacterCode = std::optional<std::uint16_t>;
using CodeLine = std::vector<CharacterCode>;

// The hex byte pair a codes transcript writes for a character it has no bytes for; most hex
// editors search it as "any byte".
inline constexpr std::string_view kUnknownByte = "??";

// One text line as the bytes the game stores in the font's encoding: each byte as two
// upper-case hex digits, bytes separated by a space, ending with a line feed. A
// placeholder, or a code without a form in the encoding, is written as kUnknownByte.
std::string CodesLine(FontEncoding encoding, const CodeLine& line);

}  // namespace vireon::batch
