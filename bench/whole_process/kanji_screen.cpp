#include "bench/whole_process/kanji_screen.h"

#include <array>

#include "tests/support/nftr_builder.h"
#include "font/nftr_decoder.h"
#include "tests/support/render_text.h"

namespace vireon::bench {
namespace {

constexpr std::size_t kGlyphCount = kKanjiFontGlyphs;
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

KanjiFont BuildFont() {
  const std::u16string wanted = FontCodes();
  const auto glyphs = testing::ReadHexGlyphs(testing::kUnifontHex, wanted);
  testing::NftrBuilder builder;
  builder.Cell(kCellWidth, kCellHeight).LineFeed(kLineFeed).ClassicReadsAll();
  std::vector<std::array<std::uint8_t, 3>> widths;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> map;
  KanjiFont font;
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
std::u16string ScreenText(const std::u16string& codes, std::size_t screenNumber) {
  std::u16string kanji;
  for (char16_t code : codes) {
    if (code >= kFirstKanji && code < kLastKanji) kanji += code;
  }
  const int perLine = (kScreenWidth - 2 * kMarginLeft) / kCellWidth;
  std::u16string text;
  std::size_t next = screenNumber * static_cast<std::size_t>(kLines * perLine);
  for (int line = 0; line < kLines; ++line) {
    for (int i = 0; i < perLine; ++i, ++next) text += kanji[(next * 7919) % kanji.size()];
    text += u'\n';
  }
  return text;
}


}  // namespace

KanjiFontResult MakeKanjiFont() {
  KanjiFontResult made{BuildFont(), {}};
  if (made.font.codes.size() != kGlyphCount) {
    made.error = std::string(testing::kUnifontHex) + " gave " + std::to_string(made.font.codes.size()) + " of " +
                 std::to_string(kGlyphCount) + " glyphs";
  }
  return made;
}

KanjiScreens::KanjiScreens(const KanjiFont& font) : codes_(font.codes) {
  auto decoded = DecodeNftr(font.bytes, "kanji.nftr");
  if (decoded.ok()) decoded_.emplace(std::move(decoded).value());
}

KanjiScreen KanjiScreens::Draw(std::size_t screenNumber) const {
  KanjiScreen screen{Picture(kScreenWidth, kScreenHeight, kPaper), ScreenText(codes_, screenNumber)};
  if (!decoded_) return screen;
  testing::TextStyle style;
  style.shades = {kPaper, kInk};
  testing::RenderText(screen.picture, *decoded_, screen.text, kMarginLeft, kMarginTop, style);
  return screen;
}

KanjiScreen DrawKanjiScreen(const KanjiFont& font) { return KanjiScreens(font).Draw(0); }

}  // namespace vireon::bench
