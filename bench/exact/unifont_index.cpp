#include "bench/exact/unifont_index.h"

#include "font/nftr_decoder.h"
#include "tests/support/unifont_font.h"

namespace vireon::bench {

std::unique_ptr<exact::ExactFontIndex> UnifontIndex(const std::u16string& codes, std::uint8_t lineFeed) {
  auto font = DecodeNftr(testing::UnifontNftr(codes, lineFeed), "unifont.nftr");
  if (!font.ok()) return nullptr;
  auto index = exact::ExactFontIndex::Build(std::move(font).value());
  return index.ok() ? std::make_unique<exact::ExactFontIndex>(std::move(index).value()) : nullptr;
}

}  // namespace vireon::bench
