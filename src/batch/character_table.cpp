#include "batch/character_table.h"

#include <algorithm>


#include "batch/transcript_formats.h"
#include "font/font_encoding.h"
#include "platform/json_line.h"
#include "platform/text_holder.h"
#include "font/code_text.h"

namespace vireon::batch {
namespace {

TableEntry EntryFor(const DecodedFont& font, const CodeMapping& mapping) {
  TableEntry entry;
  entry.code = mapping.code;
  entry.bytes = CodeBytes(font.encoding, mapping.code);
  entry.character = CodeText(font.encoding, mapping.code);
  // Half of a surrogate pair is no character either, and no text can hold it alone.
  const bool halfPair = entry.character.size() == 1 && entry.character[0] >= 0xD800 && entry.character[0] <= 0xDFFF;
  entry.placeholder = entry.character.empty() || halfPair;
  if (entry.placeholder) entry.character = std::u16string(kPlaceholderCharacter);
  entry.glyph = mapping.glyph;
  entry.metrics = font.glyphs[mapping.glyph].metrics;
  return entry;
}

// The escapes of TsvField undone; a backslash before anything else stays as it is.
std::string Unescaped(std::string_view field) {
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\' || i + 1 == field.size()) {
      text += field[i];
      continue;
    }
    switch (field[++i]) {
      case 't': text += '\t'; break;
      case 'n': text += '\n'; break;
      case 'r': text += '\r'; break;
      case '\\': text += '\\'; break;
      default: text += '\\', text += field[i]; break;
    }
  }
  return text;
}

}  // namespace

std::vector<TableEntry> CharacterTable(const DecodedFont& font) {
  std::vector<TableEntry> entries;
  std::vector<bool> seen(0x10000, false);
  for (const CodeMapping& mapping : font.mappings) {
    if (seen[mapping.code]) continue;
    seen[mapping.code] = true;
    TableEntry entry = EntryFor(font, mapping);
    if (!entry.bytes.empty()) entries.push_back(std::move(entry));
  }
  std::sort(entries.begin(), entries.end(), [](const TableEntry& a, const TableEntry& b) { return a.code < b.code; });
  return entries;
}

std::string TableText(const std::vector<TableEntry>& entries) {
  std::string text;
  for (const TableEntry& entry : entries) {
    text += HexDigits(entry.bytes) + '=' + TsvField(ToUtf8(entry.character)) + '\n';
  }
  return text;
}

std::string TableJsonLines(const std::vector<TableEntry>& entries) {
  std::string text;
  for (const TableEntry& entry : entries) {
    // A code without a character is a placeholder and shows U+FFFD, as in the text form.
    const Json object = {
        {"code", HexDigits(entry.bytes)},   {"character", JsonFromBytes(ToUtf8(entry.character))},
        {"placeholder", entry.placeholder}, {"glyph", entry.glyph},
        {"left", entry.metrics.left},       {"width", entry.metrics.glyphWidth},
        {"advance", entry.metrics.advance},
    };
    text += DumpJsonLine(object);
  }
  return text;
}

Result<ReadTableMap> ReadTableText(std::string_view text) {
  ReadTableMap table;
  int number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    const std::size_t equals = line.find('=');
    const auto bytes = equals == std::string_view::npos ? std::nullopt : BytesFromHexDigits(line.substr(0, equals));
    if (!bytes || bytes->empty()) {
      return Result<ReadTableMap>::Failure("line " + std::to_string(number) + " is not HEX=character");
    }
    table[*bytes] = Unescaped(line.substr(equals + 1));
  }
  return table;
}

}  // namespace vireon::batch
