#include "tests/support/unifont_font.h"

#include <array>
#include <fstream>
#include <utility>

#include "tests/support/nftr_builder.h"
#include "tests/support/render_text.h"

namespace vireon::testing {

std::u16string AllUnifontCodes() {
  std::u16string codes;
  std::ifstream in(kUnifontHex);
  std::string line;
  while (std::getline(in, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos || colon == 0) continue;
    const unsigned long code = std::stoul(line.substr(0, colon), nullptr, 16);
    if (code > 0xFFFF || (code >= 0xD800 && code <= 0xDFFF)) continue;
    codes += static_cast<char16_t>(code);
  }
  return codes;
}

std::vector<std::uint8_t> UnifontNftr(std::u16string_view codes, std::uint8_t lineFeed) {
  const auto glyphs = ReadHexGlyphs(kUnifontHex, codes);
  NftrBuilder builder;
  builder.Cell(16, 16).LineFeed(lineFeed);
  std::vector<std::array<std::uint8_t, 3>> widths;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> map;
  for (char16_t code : codes) {
    const auto found = glyphs.find(code);
    if (found == glyphs.end()) continue;
    const auto width = static_cast<std::uint8_t>(found->second.front().size());
    map.emplace_back(code, static_cast<std::uint16_t>(map.size()));
    builder.Glyph(found->second);
    widths.push_back({0, width, width});
  }
  builder.Widths(0, widths).MapScan(map);
  return builder.Build();
}

}  // namespace vireon::testing
