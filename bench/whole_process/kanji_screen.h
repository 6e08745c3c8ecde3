#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "font/nftr_decoder.h"
#include "platform/picture_surface.h"

namespace vireon::bench {

// The font and screen of the whole-process benchmark, made from GNU Unifont (package
// "unifont"): 32,736 glyphs in 18 x 19 cells (Latin, kana, kanji, then other scripts, in
// that order as a game's Japanese font has them), about 1.7 MB as an NFTR file.
inline constexpr std::size_t kKanjiFontGlyphs = 32736;

struct KanjiFont {
  std::vector<std::uint8_t> bytes;  // the NFTR file
  std::u16string codes;             // the code of each glyph, in glyph order
};

// Fails with a message when Unifont lacks glyphs for the font.
struct KanjiFontResult {
  KanjiFont font;
  std::string error;
};
KanjiFontResult MakeKanjiFont();

struct KanjiScreen {
  Picture picture;
  std::u16string text;  // as drawn, lines ended by '\n'
};

// DS screens (256 x 192), black on white: ten lines of kanji spread over the font by a
// fixed sequence, as a game's script spreads over its font; each screen number continues
// the sequence where the one before stopped, so no two screens of a batch are alike.
class KanjiScreens {
 public:
  explicit KanjiScreens(const KanjiFont& font);
  KanjiScreen Draw(std::size_t screenNumber) const;

 private:
  std::u16string codes_;
  std::optional<DecodedFont> decoded_;
};

// The first screen.
KanjiScreen DrawKanjiScreen(const KanjiFont& font);

}  // namespace vireon::bench
