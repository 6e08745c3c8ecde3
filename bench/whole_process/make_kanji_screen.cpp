// Writes the whole-process benchmark's input from GNU Unifont (package "unifont"):
//   make_kanji_screen OUTPUT_FOLDER
// kanji.nftr   a font of 32,736 glyphs in 18 x 19 cells (Latin, kana, kanji, other
//              scripts), about 1.5 MB as a game's Japanese font
// kanji.png    one DS screen (256 x 192) of kanji, black on white, drawn with that font
// kanji.txt    the text drawn, one line each
#include <QString>
#include <fstream>
#include <iostream>
#include <string>

#include "nftr_builder.h"
#include "nftr_decoder.h"
#include "picture_files.h"
#include "render_text.h"

namespace {

using vireon::Color;
using vireon::DecodedFont;

constexpr std::size_t kGlyphCount = 32736;
// Each Unifont glyph sits in its cell with one blank pixel left, right and below it and
// two above. The classic engine reads a box from a blank row above the ink and a blank
// column one or two columns left of it, and matches the box as a substring of the
// glyph's pattern: the margins keep that true for ink that touches Unifont's edges.
constexpr int kMargin = 1;
constexpr int kTopMargin = 2;
constexpr int kCellWidth = 16 + 2 * kMargin;
constexpr int kCellHeight = 16 + kTopMargin + kMargin;
constexpr int kScreenWidth = 256;
constexpr int kScreenHeight = 192;
constexpr int kMarginLeft = 4;
constexpr int kMarginTop = 4;
// Lines overlap by one blank row, which still leaves two blank rows between the ink of
// neighbouring lines, where the classic engine cuts lines.
constexpr int kLineFeed = kCellHeight - 1;
constexpr int kLines = 10;
constexpr Color kInk = 0x000000;
constexpr Color kPaper = 0xFFFFFF;
constexpr char16_t kFirstKanji = 0x4E00;
constexpr char16_t kLastKanji = 0x9FA0;

// Font order as a game's font has it: Latin, kana, kanji, then other scripts to fill.
std::u16string FontCodes() {
  std::u16string codes;
  const auto addRange = [&](char16_t first, char16_t last) {
    for (char32_t c = first; c < last && codes.size() < 2 * kGlyphCount; ++c) codes += static_cast<char16_t>(c);
  };
  addRange(u'!', u'~' + 1);
  addRange(0x3041, 0x30FB);
  addRange(kFirstKanji, kLastKanji);
  addRange(0xA0, 0x3000);
  addRange(0xAC00, 0xD7A0);
  addRange(0xF900, 0xFFF0);
  return codes;
}

std::vector<std::string> WithMargin(const std::vector<std::string>& rows) {
  const std::size_t width = rows.front().size() + 2 * kMargin;
  std::vector<std::string> padded(kTopMargin, std::string(width, '.'));
  for (const std::string& row : rows) padded.push_back(std::string(kMargin, '.') + row + std::string(kMargin, '.'));
  padded.resize(padded.size() + kMargin, std::string(width, '.'));
  return padded;
}

struct Font {
  std::vector<std::uint8_t> bytes;
  std::u16string codes;  // in glyph order
};

Font BuildFont() {
  const std::u16string wanted = FontCodes();
  const auto glyphs = vireon::testing::ReadHexGlyphs(vireon::testing::kUnifontHex, wanted);
  vireon::testing::NftrBuilder builder;
  builder.Cell(kCellWidth, kCellHeight).LineFeed(kLineFeed).ClassicReadsAll();
  std::vector<std::array<std::uint8_t, 3>> widths;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> map;
  Font font;
  for (char16_t code : wanted) {
    const auto found = glyphs.find(code);
    if (found == glyphs.end()) continue;
    // Cells drawn side by side: the margins leave two blank columns between neighbours'
    // ink, where the classic engine's default thickness cuts.
    const auto width = static_cast<std::uint8_t>(found->second.front().size() + 2 * kMargin);
    map.emplace_back(code, static_cast<std::uint16_t>(map.size()));
    builder.Glyph(WithMargin(found->second));
    widths.push_back({0, width, width});
    font.codes += code;
    if (font.codes.size() == kGlyphCount) break;
  }
  builder.Widths(0, widths).MapScan(map);
  font.bytes = builder.Build();
  return font;
}

// Lines of kanji spread over the font's kanji by a fixed sequence, as a game's script
// spreads over its font.
std::u16string ScreenText(const std::u16string& codes) {
  std::u16string kanji;
  for (char16_t code : codes) {
    if (code >= kFirstKanji && code < kLastKanji) kanji += code;
  }
  const int perLine = (kScreenWidth - 2 * kMarginLeft) / kCellWidth;
  std::u16string text;
  std::size_t next = 0;
  for (int line = 0; line < kLines; ++line) {
    for (int i = 0; i < perLine; ++i, ++next) text += kanji[(next * 7919) % kanji.size()];
    text += u'\n';
  }
  return text;
}

std::string Utf8(const std::u16string& text) { return QString::fromStdU16String(text).toStdString(); }

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::cerr << "usage: make_kanji_screen OUTPUT_FOLDER\n";
    return 2;
  }
  const std::string folder = argv[1];
  const Font font = BuildFont();
  if (font.codes.size() != kGlyphCount) {
    std::cerr << "make_kanji_screen: " << vireon::testing::kUnifontHex << " gave " << font.codes.size() << " of "
              << kGlyphCount << " glyphs\n";
    return 1;
  }
  auto decoded = vireon::DecodeNftr(font.bytes, "kanji.nftr");
  if (!decoded.ok()) {
    std::cerr << "make_kanji_screen: " << decoded.error() << '\n';
    return 1;
  }
  const std::u16string text = ScreenText(font.codes);
  vireon::Picture screen(kScreenWidth, kScreenHeight, kPaper);
  vireon::testing::TextStyle style;
  style.shades = {kPaper, kInk};
  vireon::testing::RenderText(screen, decoded.value(), text, kMarginLeft, kMarginTop, style);

  std::ofstream fontFile(folder + "/kanji.nftr", std::ios::binary);
  fontFile.write(reinterpret_cast<const char*>(font.bytes.data()), static_cast<std::streamsize>(font.bytes.size()));
  std::ofstream textFile(folder + "/kanji.txt", std::ios::binary);
  textFile << Utf8(text);
  if (!fontFile || !textFile) {
    std::cerr << "make_kanji_screen: cannot write into " << folder << '\n';
    return 1;
  }
  if (const auto failure = vireon::EncodePictureFile(screen, QString::fromStdString(folder + "/kanji.png"))) {
    std::cerr << "make_kanji_screen: cannot write " << folder << "/kanji.png: " << *failure << '\n';
    return 1;
  }
  return 0;
}
