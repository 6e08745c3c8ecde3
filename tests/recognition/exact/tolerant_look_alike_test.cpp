// On a blurred picture, glyphs whose ink differs by a pixel or two are told apart by the
// script of their word and by how common they are, not by a pixel the blur has half
// erased; the picture still decides where that pixel is plain to see.
#include <gtest/gtest.h>

#include <algorithm>

#include "recognition/exact/exact_reader.h"
#include "tests/recognition/exact/exact_fixtures.h"
#include "tests/support/render_text.h"
#include "tests/support/scale_picture.h"

namespace vireon {
namespace {

constexpr Color kPaper = PackColor(248, 240, 208);
constexpr Color kInk = PackColor(24, 24, 24);

using testing::DrawnGlyph;  // 8 x 10

// Latin o and Greek omicron differ in one pixel, as do l and the vertical bar, and Greek
// mu and the micro sign; the other letters only make words.
const std::vector<DrawnGlyph>& Glyphs() {
  static const std::vector<DrawnGlyph> glyphs = {
      {u' ', {}},
      {u'o', {"", "", "", "..####..", ".#....#.", ".#....#.", ".#....#.", "..####.."}},
      {u'\u03BF', {"", "", "", "..#####.", ".#....#.", ".#....#.", ".#....#.", "..####.."}},
      {u'l', {"...#....", "...#....", "...#....", "...#....", "...#....", "...#....", "...#....", "...##..."}},
      {u'|', {"...#....", "...#....", "...#....", "...#....", "...#....", "...#....", "...#....", "...#...."}},
      {u'\u03BC', {"", "", "", ".#....#.", ".#....#.", ".#....#.", ".#...##.", ".####.#.", ".#......", ".#......"}},
      {u'\u00B5', {"", "", "", ".#....#.", ".#....#.", ".#....#.", ".#...##.", ".####.#.", ".#......", "##......"}},
      {u'n', {"", "", "", ".#.###..", ".##...#.", ".#....#.", ".#....#.", ".#....#."}},
      {u'e', {"", "", "", "..####..", ".#....#.", ".######.", ".#......", "..#####."}},
      {u'a', {"", "", "", "..####..", "......#.", "..#####.", ".#....#.", "..#####."}},
      {u'\u03BD', {"", "", "", ".#....#.", ".#....#.", "..#..#..", "..#..#..", "...##..."}},
      {u'\u03B5', {"", "", "", "..####..", ".#......", "..###...", ".#......", "..####.."}},
      {u'\u03B1', {"", "", "", "..###.#.", ".#...#..", ".#...#..", ".#...#..", "..###.#."}},
      {u'\u03BB', {".#......", "..#.....", "..#.....", "...#....", "..#.#...", "..#.#...", ".#...#..", ".#...#.."}},
  };
  return glyphs;
}

const exact::ExactFontIndex& Index() {
  static const exact::ExactFontIndex index = testing::IndexOfDrawn(Glyphs(), 8, 10);
  return index;
}

Picture Draw(std::u16string_view text) {
  Picture picture(140, 50, kPaper);
  testing::TextStyle style;
  style.shades = {0, kInk};
  testing::RenderText(picture, Index().Font(), text, 6, 6, style);
  return picture;
}

Color Mix(Color from, Color to, double share) {
  auto channel = [&](int shift) {
    const double a = from >> shift & 0xFF, b = to >> shift & 0xFF;
    return static_cast<int>(a + (b - a) * share + 0.5);
  };
  return PackColor(channel(16), channel(8), channel(0));
}

struct Case {
  const char* name;
  std::u16string text;  // lines of words, '\n' between them
  std::size_t at;       // the look-alike's place in the text
  char16_t drawnAs;     // the glyph one pixel away that the picture leans to
  double lean;          // how far the differing pixels go towards drawnAs (0..1)
  char16_t expected;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class BlurredLookAlikes : public ::testing::TestWithParam<Case> {};

// The text is drawn as the game draws it, except that the pixels where the look-alike
// differs go part of the way to the other glyph; then the picture is enlarged 3x smoothly.
TEST_P(BlurredLookAlikes, AreChosenByContextWithinTheNoise) {
  const Case& c = GetParam();
  std::u16string leaning = c.text;
  leaning[c.at] = c.drawnAs;
  Picture picture = Draw(c.text);
  const Picture other = Draw(leaning);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (picture.At(x, y) != other.At(x, y)) picture.Set(x, y, Mix(picture.At(x, y), other.At(x, y), c.lean));
    }
  }
  const Picture blurred = testing::ScalePicture(picture, 3.0, testing::ScaleKernel::Bilinear);
  const exact::ExactReading reading = exact::ReadExact(Index(), blurred, {0, 0, blurred.width - 1, blurred.height - 1});
  ASSERT_EQ(reading.path, exact::ReadingPath::Tolerant);
  std::u16string expected = c.text;
  expected[c.at] = c.expected;
  std::u16string lines;
  for (char16_t ch : expected) lines += ch == u'\n' ? std::u16string(u"\r\n") : std::u16string(1, ch);
  EXPECT_EQ(reading.text, lines + u"\r\n");
  std::size_t line = 0, column = 0;
  for (std::size_t i = 0; i < c.at; ++i) c.text[i] == u'\n' ? (++line, column = 0) : ++column;
  std::vector<const exact::ExactCharacter*> onLine;
  for (const auto& ch : reading.characters) {
    if (ch.line == static_cast<int>(line)) onLine.push_back(&ch);
  }
  ASSERT_GT(onLine.size(), column);
  const exact::ExactCharacter* found = onLine[column];
  if (c.expected != c.drawnAs) {
    EXPECT_FALSE(found->alternatives.empty()) << "the look-alike is not offered";
  }
}

INSTANTIATE_TEST_SUITE_P(
    OnePixelApart, BlurredLookAlikes,
    ::testing::Values(Case{"OmicronInAGreekWord", u"\u03BB\u03B1\u03BC\u03B1 \u03BD\u03B5\u03BF\n\u03B5\u03BB\u03B1\u03BD \u03BB\u03B5\u03BF", 7, u'o', 0.6, u'\u03BF'},
                      Case{"LatinOInALatinWord", u"lane one\nnean noel", 5, u'\u03BF', 0.6, u'o'},
                      Case{"LetterLNotTheBar", u"all one\nnell lean", 2, u'|', 0.6, u'l'},
                      Case{"MuNotTheMicroSign", u"\u03BB\u03B1\u03BC\u03B1 \u03BD\u03B5\u03BF\n\u03B5\u03BB\u03B1\u03BD \u03BB\u03B5\u03BF", 2, u'\u00B5', 0.6, u'\u03BC'},
                      // A pixel the blur leaves plain overrules the words around it.
                      Case{"PlainPixelWins", u"lane one\nnean noel", 5, u'\u03BF', 1.0, u'\u03BF'}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace vireon
