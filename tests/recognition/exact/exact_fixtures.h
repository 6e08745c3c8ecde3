#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "recognition/exact/exact_font_index.h"
#include "tests/support/nftr_builder.h"
#include "font/nftr_decoder.h"

namespace vireon::testing {

// Fonts made from GNU Unifont's 8 x 16 glyphs:
//   Monospaced  every glyph as Unifont draws it, advance 8
//   Proportional  ink moved to column 0, glyph width = advance = ink width, space advance 4
//   Shaded  2 bits per pixel: ink 3, the blank pixel right of ink 1, the one below ink 2
//   Wide  16 x 16 cells holding Unifont's 8- and 16-pixel glyphs (kana, kanji), advance
//         their width
enum class FontKind { Monospaced, Proportional, Shaded, Wide };

inline constexpr std::u16string_view kPrintableAscii =
    u" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

// Glyph i of the font draws codes[i]; the builder maps each code to its glyph.
NftrBuilder UnifontBuilder(FontKind kind, std::u16string_view codes);

DecodedFont Decode(const NftrBuilder& builder);
exact::ExactFontIndex IndexOf(const DecodedFont& font);

// A glyph drawn by hand, row by row ('#' ink), for a font of a few glyphs that shows a
// fault; rows left out at the bottom are blank.
struct DrawnGlyph {
  char16_t code;
  std::vector<std::string> rows;
};

// The font of `glyphs` in cells of `width` x `height`, glyph i drawing glyphs[i].code.
exact::ExactFontIndex IndexOfDrawn(const std::vector<DrawnGlyph>& glyphs, int width, int height);

// True when Unifont's glyph file is installed; tests that need it skip otherwise.
bool HaveUnifont();

}  // namespace vireon::testing
