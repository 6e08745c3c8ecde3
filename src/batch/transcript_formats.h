#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "font/nftr_decoder.h"

namespace vireon::batch {

// The header row of the TSV transcript.
inline constexpr std::string_view kTsvHeader = "file\tline\ttext\n";

// A field of the TSV transcript: tabs, line breaks and backslashes written as \t, \n (\r
// for a carriage return) and \\, so every row stays one line of three columns.
std::string TsvField(std::string_view utf8);

// One row per text line of a reading: the file, the line number from 1, the line's text
// in UTF-8. Lines end at CR LF or a lone line feed; an empty reading gives no row.
std::string TsvRows(std::string_view file, std::u16string_view text);

// The text lines of a reading: split at CR LF or at a lone line feed, without a last empty
// line after a final break.
std::vector<std::u16string> TextLines(std::u16string_view text);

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
