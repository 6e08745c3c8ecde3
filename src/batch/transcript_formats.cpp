#include "batch/transcript_formats.h"

#include "font/font_encoding.h"
#include "platform/text_holder.h"

namespace vireon::batch {

std::string TsvRows(std::string_view file, const std::vector<std::u16string>& lines) {
  const std::string fileField = TsvField(file);
  std::string rows;
  int number = 0;
  for (const std::u16string& line : lines) {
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
