#include "batch/transcript_formats.h"

#include "font/font_encoding.h"
#include "platform/text_holder.h"

namespace vireon::batch {

std::string TsvField(std::string_view utf8) {
  std::string field;
  field.reserve(utf8.size());
  for (const char c : utf8) {
    switch (c) {
      case '\t': field += "\\t"; break;
      case '\n': field += "\\n"; break;
      case '\r': field += "\\r"; break;
      case '\\': field += "\\\\"; break;
      default: field += c; break;
    }
  }
  return field;
}

std::vector<std::u16string> TextLines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t feed = text.find(u'\n', start);
    if (feed == std::u16string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    const bool afterReturn = feed > start && text[feed - 1] == u'\r';
    lines.emplace_back(text.substr(start, feed - start - (afterReturn ? 1 : 0)));
    start = feed + 1;
  }
  return lines;
}

std::string TsvRows(std::string_view file, std::u16string_view text) {
  const std::string fileField = TsvField(file);
  std::string rows;
  int number = 0;
  for (const std::u16string& line : TextLines(text)) {
    rows += fileField + '\t' + std::to_string(++number) + '\t' + TsvField(ToUtf8(line)) + '\n';
  }
  return rows;
}

std::string CodesLine(FontEncoding encoding, const CodeLine& line) {
  std::string text;
  for (const CharacterCode& code : line) {
    const std::vector<std::uint8_t> bytes = code ? CodeBytes(encoding, *code) : std::vector<std::uint8_t>();
    if (bytes.empty()) {
      text += kUnknownByte;
      text += ' ';
      continue;
    }
    for (const std::uint8_t byte : bytes) text += HexDigits(std::span(&byte, 1)) + ' ';
  }
  if (!text.empty()) text.pop_back();
  return text + '\n';
}

}  // namespace vireon::batch
