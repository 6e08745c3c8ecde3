#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "recognition/exact/exact_font_index.h"
#include "tests/support/render_text.h"

namespace vireon::testing {

// The fonts of the accuracy corpus, each drawn from GNU Unifont (package "unifont") and
// built as an NFTR file by NftrBuilder, so they are read the way a game's font is.
enum class CorpusFontKind {
  FullUnifont,        // every glyph of the Basic Multilingual Plane Unifont has, in 16 x 16 cells
  LatinProportional,  // Latin letters with their accents, each advancing by its own ink width
  Shaded2Bit,         // Latin, Greek and Cyrillic at 2 bits per pixel: a body shade and a darker edge
  Japanese,           // ASCII, kana, CJK punctuation, full-width forms and 2,500 kanji
};

struct CorpusFont {
  CorpusFontKind kind = CorpusFontKind::FullUnifont;
  std::string name;
  std::shared_ptr<const exact::ExactFontIndex> index;
  // The codes the font maps, sorted, for drawing texts from.
  std::u16string codes;
  // The pen advance of each code, 0 for codes the font lacks.
  std::vector<std::uint8_t> advances = std::vector<std::uint8_t>(0x10000, 0);
  PenRule rule = PenRule::AdvanceWithLeft;
  // How many pixel values the font draws (2 for 1-bit fonts, 3 for the shaded one).
  int shadeCount = 2;

  bool Has(char16_t code) const;
};

// Builds the font; fails with a message when Unifont's glyph file is missing or the
// decoder refuses what was built. The full font takes a few seconds.
Result<CorpusFont> MakeCorpusFont(CorpusFontKind kind);

const char* NameOf(CorpusFontKind kind);

}  // namespace vireon::testing
