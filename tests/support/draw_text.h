#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/nftr_builder.h"
#include "font/nftr_font.h"
#include "platform/picture_surface.h"

namespace vireon::testing {

// A glyph of a font made in code: rows of text, '#' for ink, anything else blank, at most
// the cell's size.
struct TestGlyph {
  char16_t code = 0;
  std::vector<std::string> rows;
};

// A font made in code. Glyph i of the list is glyph index i of the font.
struct TestFont {
  int cellWidth = 6;
  int cellHeight = 5;
  std::vector<TestGlyph> glyphs;

  const TestGlyph* Find(char16_t code) const;
};

// Block capitals, digits and a blank space glyph in 6 x 5 cells. Every letter uses column 0
// and the top and bottom rows, and leaves the last column blank: drawn with blank rows above
// and below and a blank column before it, its pattern occurs in the box the recognition
// run reads for it. Holds " ADEHILNORSTW0123".
TestFont BlockLetters();

// The font as the NFTR reader hands it over: glyph position i + 1 for glyph i, its pattern
// the cell's pixels row by row padded with '0' to whole bytes, and one character map of
// (code, index) pairs. Built without the reader, so recognition tests do not depend on it.
NftrFont MakeNftrFont(const TestFont& font);

// The same font as an NFTR file writer, sized so that the classic reader sees every glyph.
NftrBuilder MakeNftrBuilder(const TestFont& font);

// A picture from rows of text: each character is looked up in `palette`; characters not in
// it take `background`. Rows shorter than the longest are padded with `background`.
Picture PictureFromRows(const std::vector<std::string>& rows, const std::map<char, Color>& palette,
                        Color background = 0xFFFFFF);

// Draws the ink pixels of `text` with the glyphs of `font`, cell column 0 of the first glyph
// at (x, y), in colour `ink`. After a glyph the pen moves past its last ink column plus
// `spacing` blank columns; a glyph without ink (a space) moves it by `spacing` alone, so
// a space between words leaves 2 x spacing blank columns. Characters without a glyph are
// skipped. Pixels outside the picture are dropped. Returns the pen's final x.
int DrawText(Picture& picture, const TestFont& font, std::u16string_view text, int x, int y, Color ink,
             int spacing);

}  // namespace vireon::testing
