// Builds the example font and screenshot from GNU Unifont:
//   make_example UNIFONT.hex OUTPUT_FOLDER
// writes example.nftr (the printable ASCII glyphs), example.bmp (a 256 x 192 screen drawn
// with them) and example.txt (the text drawn, one line each, as vireon-ocr prints it).

#include <QColor>
#include <QImage>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tests/support/nftr_builder.h"
#include "examples/unifont_hex.h"

namespace {

using vireon::examples::UnifontGlyph;

constexpr char16_t kFirstCode = 0x20;
constexpr char16_t kLastCode = 0x7E;

// Each Unifont glyph sits in its cell with one blank pixel on every side. The classic engine
// reads a box from a blank column one or two columns left of the ink and matches the box
// pattern as a substring of the glyph pattern; the margin keeps that true for glyphs whose
// ink touches Unifont's first or last column, and gives descenders that reach its last row a
// blank row below them inside the cell.
constexpr int kMargin = 1;
constexpr int kCellWidth = 8 + 2 * kMargin;
constexpr int kCellHeight = 16 + 2 * kMargin;

// Characters are drawn 9 pixels apart, the advance of every glyph: Unifont leaves at least
// one blank column on the left of every ASCII glyph, so with one more column between cells at
// least two blank columns separate neighbours, which is what the default thickness 2 cuts at.
constexpr int kAdvance = 9;
constexpr int kLineHeight = 22;

// The classic engine reads a space as nothing (with thickness 2 blank columns never form a
// box) and the exact engine reads it as a space, so the lines hold none and both engines
// read them alike. Colours: the lowest packed colour (0x00BBGGRR) is the text, so the default
// colour count 1 without the reversed check takes exactly the text as ink.
const std::vector<std::string> kLines = {"Welcome,Hero!", "HP:42/50MP:17/30", "Gold:1280G", "Quest:Find_the_key"};
const QColor kTextColor(0x18, 0x18, 0x28);
const QColor kSkyColor(0x98, 0xC8, 0xF0);
const QColor kFrameColor(0x48, 0x68, 0xB0);
const QColor kPanelColor(0xF8, 0xF4, 0xE8);

std::vector<std::string> GlyphRows(const UnifontGlyph& glyph) {
  std::vector<std::string> rows(kCellHeight, std::string(kCellWidth, '.'));
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (glyph[static_cast<std::size_t>(y)] & (0x80 >> x)) rows[y + kMargin][x + kMargin] = '#';
    }
  }
  return rows;
}

vireon::testing::NftrBuilder BuildFont(const std::map<char16_t, UnifontGlyph>& glyphs) {
  vireon::testing::NftrBuilder font;
  // The default cell size G keeps one spare byte per cell, and ClassicReadsAll() makes the
  // classic glyph count cover every cell, so each glyph gets its whole pattern.
  font.Cell(kCellWidth, kCellHeight).ClassicReadsAll();
  std::vector<std::array<std::uint8_t, 3>> widths;
  for (char16_t code = kFirstCode; code <= kLastCode; ++code) {
    font.Glyph(GlyphRows(glyphs.at(code)));
    widths.push_back({kMargin, 8, kAdvance});
  }
  font.Widths(0, widths);
  font.MapDirect(kFirstCode, kLastCode, 0);
  return font;
}

void FillRect(QImage& image, int left, int top, int width, int height, const QColor& color) {
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) image.setPixelColor(x, y, color);
  }
}

QImage DrawScreen(const std::map<char16_t, UnifontGlyph>& glyphs) {
  QImage screen(256, 192, QImage::Format_RGB32);
  screen.fill(kSkyColor);
  FillRect(screen, 8, 40, 240, 112, kFrameColor);
  FillRect(screen, 11, 43, 234, 106, kPanelColor);

  const int left = 20;
  int top = 50;
  for (const std::string& line : kLines) {
    int x = left;
    for (const char c : line) {
      const UnifontGlyph& glyph = glyphs.at(static_cast<char16_t>(c));
      for (int y = 0; y < 16; ++y) {
        for (int column = 0; column < 8; ++column) {
          if (glyph[static_cast<std::size_t>(y)] & (0x80 >> column)) screen.setPixelColor(x + column, top + y, kTextColor);
        }
      }
      x += kAdvance;
    }
    top += kLineHeight;
  }
  return screen;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 3) {
    std::cerr << "usage: make_example UNIFONT.hex OUTPUT_FOLDER\n";
    return 2;
  }
  const auto glyphs = vireon::examples::ReadUnifontHex(argv[1], kFirstCode, kLastCode);
  if (!glyphs) {
    std::cerr << "make_example: " << glyphs.error() << '\n';
    return 1;
  }
  for (char16_t code = kFirstCode; code <= kLastCode; ++code) {
    if (!glyphs.value().contains(code)) {
      std::cerr << "make_example: " << argv[1] << " has no narrow glyph for U+" << std::hex << int{code} << '\n';
      return 1;
    }
  }
  const std::string folder = argv[2];
  try {
    BuildFont(glyphs.value()).WriteTo(folder + "/example.nftr");
  } catch (const std::exception& error) {
    std::cerr << "make_example: " << error.what() << '\n';
    return 1;
  }
  if (!DrawScreen(glyphs.value()).save(QString::fromStdString(folder + "/example.bmp"), "BMP")) {
    std::cerr << "make_example: cannot write " << folder << "/example.bmp\n";
    return 1;
  }
  std::ofstream text(folder + "/example.txt", std::ios::binary);
  for (const std::string& line : kLines) text << line << '\n';
  if (!text) {
    std::cerr << "make_example: cannot write " << folder << "/example.txt\n";
    return 1;
  }
  return 0;
}
