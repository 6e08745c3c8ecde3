#include "bench/exact/unifont_index.h"

#include <fstream>
#include <vector>

#include "font/nftr_decoder.h"
#include "tests/support/render_text.h"
#include "tests/support/unifont_font.h"

namespace vireon::bench {

std::unique_ptr<exact::ExactFontIndex> UnifontIndex(const std::u16string& codes, std::uint8_t lineFeed) {
  auto font = DecodeNftr(testing::UnifontNftr(codes, lineFeed), "unifont.nftr");
  if (!font.ok()) return nullptr;
  auto index = exact::ExactFontIndex::Build(std::move(font).value());
  return index.ok() ? std::make_unique<exact::ExactFontIndex>(std::move(index).value()) : nullptr;
}

std::u16string UnifontCodes(std::u16string_view required, std::size_t count) {
  std::u16string codes;
  for (char16_t c = u' '; c <= u'~'; ++c) codes += c;
  for (char16_t c : required) {
    if (c != u'\n' && codes.find(c) == std::u16string::npos) codes += c;
  }
  std::ifstream in(testing::kUnifontHex);
  std::string line;
  std::vector<bool> taken(0x10000, false);
  for (char16_t c : codes) taken[c] = true;
  while (codes.size() < count && std::getline(in, line)) {
    const unsigned long code = std::stoul(line.substr(0, line.find(':')), nullptr, 16);
    const bool wanted = count > 4000 || (code >= 0x3041 && code <= 0x30FF) || code >= 0x4E00;
    if (code > 0xFFFF || taken[code] || !wanted || (code >= 0xD800 && code <= 0xDFFF)) continue;
    taken[code] = true;
    codes += static_cast<char16_t>(code);
  }
  return codes;
}

}  // namespace vireon::bench
