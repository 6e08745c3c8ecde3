#include "tests/support/engine_font.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "font/nftr_decoder.h"
#include "font/nftr_font.h"
#include "tests/support/unifont_font.h"

namespace vireon::testing {

std::unique_ptr<EngineFont> MakeEngineFont(const std::string& name, std::u16string_view codes, int lineFeed) {
  const std::vector<std::uint8_t> bytes = UnifontNftr(codes, static_cast<std::uint8_t>(lineFeed));
  auto decoded = DecodeNftr(bytes, name);
  auto classicFont = ReadNftrBytes(bytes, name);
  if (!decoded.ok() || !classicFont.ok()) return nullptr;
  auto index = exact::ExactFontIndex::Build(std::move(decoded).value());
  if (!index.ok()) return nullptr;
  auto font = std::make_unique<EngineFont>();
  font->name = name;
  font->exact = std::make_unique<exact::ExactFontIndex>(std::move(index).value());
  font->classic = std::make_unique<SessionState>();
  font->classic->SetFont(std::move(classicFont).value());
  return font;
}

}  // namespace vireon::testing
