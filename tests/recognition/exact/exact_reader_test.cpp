#include <gtest/gtest.h>

#include <functional>

#include "tests/recognition/exact/exact_fixtures.h"
#include "tests/support/unifont_check.h"
#include "recognition/exact/exact_reader.h"
#include "platform/memory_surface.h"
#include "tests/support/render_text.h"

namespace vireon {
namespace {

using exact::ExactCharacter;
using exact::PixelRect;
using testing::FontKind;
using testing::PenRule;
using testing::TextStyle;

constexpr Color kWhite = 0xFFFFFF;
constexpr Color kBlack = 0x000000;
constexpr Color kNavy = PackColor(16, 24, 96);
constexpr Color kCream = PackColor(248, 240, 208);

constexpr std::u16string_view kPangram = u"The quick brown fox jumps over the lazy dog 0123456789!";

std::u16string Lines(std::u16string_view text) {
  std::u16string expected;
  for (char16_t c : text) {
    if (c == u'\n') {
      expected += u"\r\n";
    } else {
      expected += c;
    }
  }
  return expected + u"\r\n";
}

struct Screenshot {
  std::string name;
  FontKind kind = FontKind::Monospaced;
  std::u16string_view text = kPangram;
  TextStyle style;
  std::function<void(Picture&)> background;
  int scale = 1;
  // The font that reads the picture, when it is not the one that drew it.
  std::u16string_view readerCodes = testing::kPrintableAscii;
  std::u16string expected;  // empty: the text as drawn
  std::function<void(testing::NftrBuilder&)> adjustFont;
  // Select exactly the drawn ink's bounding box, so the text touches all four edges.
  bool tight = false;
};

// Test listings name a case instead of dumping its bytes.
void PrintTo(const Screenshot& shot, std::ostream* out) { *out << shot.name; }

TextStyle Style(std::vector<Color> shades, PenRule rule, int spacing) {
  TextStyle style;
  style.shades = std::move(shades);
  style.rule = rule;
  style.spacing = spacing;
  return style;
}

void Fill(Picture& picture, Color c) { std::fill(picture.pixels.begin(), picture.pixels.end(), c); }

std::vector<Screenshot> Screenshots() {
  std::vector<Screenshot> shots;
  auto add = [&](std::string name, FontKind kind, TextStyle style, std::function<void(Picture&)> background) -> Screenshot& {
    Screenshot shot;
    shot.name = std::move(name);
    shot.kind = kind;
    shot.style = std::move(style);
    shot.background = std::move(background);
    shots.push_back(std::move(shot));
    return shots.back();
  };
  const auto cream = [](Picture& p) { Fill(p, kCream); };
  add("Monospaced", FontKind::Monospaced, Style({0, kBlack}, PenRule::AdvanceWithLeft, 0), cream);
  add("FixedPitch", FontKind::Monospaced, Style({0, kBlack}, PenRule::FixedPitch, 9), cream);
  add("Proportional", FontKind::Proportional, Style({0, kBlack}, PenRule::AdvanceWithLeft, 1), cream);
  add("ProportionalByGlyphWidth", FontKind::Proportional, Style({0, kBlack}, PenRule::GlyphWidthWithLeft, 2), cream);
  add("Touching", FontKind::Proportional, Style({0, kBlack}, PenRule::AdvanceWithLeft, 0), cream);
  add("LightOnDark", FontKind::Proportional, Style({0, kWhite}, PenRule::AdvanceWithLeft, 1), [](Picture& p) { Fill(p, kNavy); });
  auto& shadow = add("DropShadow", FontKind::Proportional, Style({0, kWhite}, PenRule::AdvanceWithLeft, 1), [](Picture& p) { Fill(p, kNavy); });
  shadow.style.shadow = kBlack;
  add("TwoBitShades", FontKind::Shaded, Style({0, PackColor(160, 160, 200), PackColor(96, 96, 160), kWhite}, PenRule::AdvanceWithLeft, 0),
      [](Picture& p) { Fill(p, kNavy); });
  add("VerticalGradient", FontKind::Proportional, Style({0, kWhite}, PenRule::AdvanceWithLeft, 1),
      [](Picture& p) { testing::FillVerticalGradient(p, PackColor(0, 40, 160), PackColor(0, 0, 40)); });
  add("DiagonalGradient", FontKind::Monospaced, Style({0, kBlack}, PenRule::AdvanceWithLeft, 0),
      [](Picture& p) { testing::FillDiagonalGradient(p, PackColor(250, 250, 180), PackColor(120, 200, 250)); });
  add("Textured", FontKind::Proportional, Style({0, kWhite}, PenRule::AdvanceWithLeft, 1), [](Picture& p) {
    testing::FillTexture(p, {PackColor(40, 80, 40), PackColor(48, 88, 40), PackColor(40, 72, 56)}, 7);
  });
  auto& lines = add("TwoLines", FontKind::Proportional, Style({0, kBlack}, PenRule::AdvanceWithLeft, 1), cream);
  lines.text = u"First line of text,\nand a second one.";
  auto& missing = add("GlyphMissingFromFont", FontKind::Proportional, Style({0, kBlack}, PenRule::AdvanceWithLeft, 1), cream);
  missing.text = u"Jumping quickly";
  missing.readerCodes = u" Jabcdefghijklmnoprstuvwxyz";  // no 'q'
  missing.expected = u"Jumping \uFFFDuickly\r\n";
  auto& twice = add("EnlargedTwice", FontKind::Proportional, Style({0, kBlack}, PenRule::AdvanceWithLeft, 1), cream);
  twice.scale = 2;
  auto& thrice = add("EnlargedThreeTimes", FontKind::Shaded, Style({0, kCream, PackColor(120, 120, 120), kBlack}, PenRule::AdvanceWithLeft, 0),
                     [](Picture& p) { Fill(p, kWhite); });
  thrice.scale = 3;
  auto& tight = add("TightSelection", FontKind::Proportional, Style({0, kBlack}, PenRule::AdvanceWithLeft, 1), cream);
  tight.text = u"Tight fit, edge to edge.\nLine two: [brackets] jq";
  tight.tight = true;
  auto& close = add("LinesCloserThanTheirCells", FontKind::Proportional, Style({0, kBlack}, PenRule::AdvanceWithLeft, 1), cream);
  close.text = u"Line feed of 13 rows,\nless than the 16 of a cell,\nstill reads line by line.";
  close.style.lineFeed = 13;
  auto& both = add("ShadesAndShadow", FontKind::Shaded, Style({0, PackColor(160, 160, 200), PackColor(96, 96, 160), kWhite}, PenRule::AdvanceWithLeft, 1),
                   [](Picture& p) { testing::FillVerticalGradient(p, PackColor(60, 60, 60), PackColor(0, 0, 0)); });
  both.style.shadow = PackColor(0, 0, 200);
  auto& version = add("Version0102", FontKind::Monospaced, Style({0, kBlack}, PenRule::AdvanceWithLeft, 0), cream);
  version.adjustFont = [](testing::NftrBuilder& b) { b.Version(0x0102).LongFontInformation(16, 8, 13); };
  return shots;
}

class ExactReaderScreenshots : public ::testing::TestWithParam<Screenshot> {};

TEST_P(ExactReaderScreenshots, ReadsExactlyWhatWasDrawn) {
  ASSERT_TRUE(testing::UnifontInstalled());
  const Screenshot& shot = GetParam();
  auto drawing = testing::UnifontBuilder(shot.kind, testing::kPrintableAscii);
  auto reading = testing::UnifontBuilder(shot.kind, shot.readerCodes);
  if (shot.adjustFont) {
    shot.adjustFont(drawing);
    shot.adjustFont(reading);
  }
  const DecodedFont drawFont = testing::Decode(drawing);
  const DecodedFont readFont = testing::Decode(reading);
  if (shot.adjustFont) {
    EXPECT_EQ(readFont.fontInformationSize, 0x20u);
  }

  Picture picture(560, 80);
  shot.background(picture);
  testing::RenderText(picture, drawFont, shot.text, 10, 9, shot.style);
  PixelRect rect{4, 4, picture.width - 5, picture.height - 5};
  if (shot.tight) {
    Picture blank(picture.width, picture.height);
    shot.background(blank);
    rect = {picture.width, picture.height, -1, -1};
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        if (picture.At(x, y) == blank.At(x, y)) continue;
        rect = {std::min(rect.left, x), std::min(rect.top, y), std::max(rect.right, x), std::max(rect.bottom, y)};
      }
    }
  }
  if (shot.scale > 1) {
    picture = testing::Enlarge(picture, shot.scale);
    // Cut through blocks, so the grid of blocks does not start at the selection's corner.
    rect = {4 * shot.scale + 1, 4 * shot.scale - 1, picture.width - 4 * shot.scale - 2, picture.height - 4 * shot.scale};
  }

  const exact::ExactFontIndex index = testing::IndexOf(readFont);
  const exact::ExactReading result = exact::ReadExact(index, picture, rect);
  const std::u16string expected = shot.expected.empty() ? Lines(shot.text) : shot.expected;
  EXPECT_EQ(result.text, expected) << "layout " << static_cast<int>(result.layout.kind) << " spacing " << result.layout.spacing;
  EXPECT_EQ(result.scale, shot.scale);
  if (!shot.style.shadow) {
    EXPECT_EQ(result.inkColors.size(), shot.style.shades.size() - 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ExactReaderScreenshots, ::testing::ValuesIn(Screenshots()),
                         [](const auto& test) { return test.param.name; });

// Positions and ink go back to picture pixels at the picture's own scale.
TEST(ExactReader, ReportsCellsAndInkInPicturePixels) {
  ASSERT_TRUE(testing::UnifontInstalled());
  const DecodedFont font = testing::Decode(testing::UnifontBuilder(FontKind::Proportional, testing::kPrintableAscii));
  Picture small(64, 32, kCream);
  testing::RenderText(small, font, u"Ab", 7, 5, Style({0, kBlack}, PenRule::AdvanceWithLeft, 1));
  const Picture picture = testing::Enlarge(small, 2);
  MemorySurface surface(picture.width, picture.height, kWhite);
  surface.SetPicture(picture);
  const auto index = testing::IndexOf(font);
  const auto result = exact::ReadExact(index, surface, PixelRect{2, 2, picture.width - 3, picture.height - 3});
  ASSERT_EQ(result.text, u"Ab\r\n");
  ASSERT_EQ(result.characters.size(), 2u);
  const ExactCharacter& a = result.characters[0];
  EXPECT_EQ(a.glyph, static_cast<int>(*font.GlyphForCode(u'A')));
  EXPECT_EQ(a.code, u'A');
  EXPECT_EQ(a.x, 14);
  EXPECT_EQ(a.y, 10);
  EXPECT_FALSE(a.placeholder);
  std::size_t inkPixels = 0;
  for (std::uint8_t v : font.GlyphPixels(static_cast<std::size_t>(a.glyph))) inkPixels += v != 0 ? 1 : 0;
  EXPECT_EQ(a.ink.size(), inkPixels * 4);
  for (const auto& point : a.ink) EXPECT_EQ(picture.At(point.x, point.y), kBlack);
  const int advanceA = font.glyphs[static_cast<std::size_t>(a.glyph)].metrics.advance;
  EXPECT_EQ(result.characters[1].x, 14 + 2 * (advanceA + 1));
}

TEST(ExactReader, PlaceholderIsSettableAndMarksItsInk) {
  ASSERT_TRUE(testing::UnifontInstalled());
  const DecodedFont drawFont = testing::Decode(testing::UnifontBuilder(FontKind::Proportional, testing::kPrintableAscii));
  const DecodedFont readFont = testing::Decode(testing::UnifontBuilder(FontKind::Proportional, u" abc"));
  Picture picture(80, 32, kCream);
  testing::RenderText(picture, drawFont, u"ab%c", 6, 6, Style({0, kBlack}, PenRule::AdvanceWithLeft, 1));
  exact::ExactOptions options;
  options.placeholder = u"?";
  const auto index = testing::IndexOf(readFont);
  const auto result = exact::ReadExact(index, picture, PixelRect{2, 2, 77, 29}, options);
  EXPECT_EQ(result.text, u"ab?c\r\n");
  ASSERT_EQ(result.characters.size(), 4u);
  const ExactCharacter& unknown = result.characters[2];
  EXPECT_EQ(unknown.kind, ExactCharacter::Kind::Placeholder);
  EXPECT_TRUE(unknown.placeholder);
  EXPECT_EQ(unknown.glyph, -1);
  std::size_t percentInk = 0;
  for (std::uint8_t v : drawFont.GlyphPixels(*drawFont.GlyphForCode(u'%'))) percentInk += v != 0 ? 1 : 0;
  EXPECT_EQ(unknown.ink.size(), percentInk);
  EXPECT_EQ(result.unexplainedInk, static_cast<int>(percentInk));
}

TEST(ExactReader, EmptyOrBlankSelectionsReadNothing) {
  ASSERT_TRUE(testing::UnifontInstalled());
  const auto index = testing::IndexOf(testing::Decode(testing::UnifontBuilder(FontKind::Monospaced, u"ab")));
  const Picture picture(20, 20, kCream);
  EXPECT_EQ(exact::ReadExact(index, picture, PixelRect{5, 5, 4, 9}).text, u"");
  EXPECT_EQ(exact::ReadExact(index, picture, PixelRect{0, 0, 19, 19}).text, u"");
  // A selection that reaches beyond the picture reads the outside as background.
  EXPECT_EQ(exact::ReadExact(index, picture, PixelRect{-10, -10, 30, 30}).text, u"");
}

}  // namespace
}  // namespace vireon
