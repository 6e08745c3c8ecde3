#include "bench/exact/unifont_index.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "font/nftr_decoder.h"
#include "tests/support/nftr_builder.h"
#include "tests/support/render_text.h"

namespace vireon::bench {

std::unique_ptr<exact::ExactFontIndex> UnifontIndex(const std::u16string& codes, std::uint8_t lineFeed) {
  const auto glyphs = testing::ReadHexGlyphs(testing::kUnifontHex, codes);
  testing::NftrBuilder builder;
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
  auto font = DecodeNftr(builder.Build(), "unifont.nftr");
  if (!font.ok()) return nullptr;
  auto index = exact::ExactFontIndex::Build(std::move(font).value());
  return index.ok() ? std::make_unique<exact::ExactFontIndex>(std::move(index).value()) : nullptr;
}

}  // namespace vireon::bench
