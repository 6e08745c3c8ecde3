// On a blurred picture, glyphs of a pixel or two (dots, bars, marks below the line) and
// strokes a pixel wide explain noise as readily as text: they are read beside letters, one
// at a time, and ink that only they explain is no text at all.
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

// A few letters, a full stop, and the specks that noise takes the shape of: a dot and a bar
// in the cell's last row, as fonts draw marks below the line, and a stroke one pixel wide.
const std::vector<DrawnGlyph>& Glyphs() {
  static const std::vector<DrawnGlyph> glyphs = {
      {u' ', {}},
      {u'o', {"", "", "", "..####..", ".#....#.", ".#....#.", ".#....#.", "..####.."}},
      {u'n', {"", "", "", ".#.###..", ".##...#.", ".#....#.", ".#....#.", ".#....#."}},
      {u'e', {"", "", "", "..####..", ".#....#.", ".######.", ".#......", "..#####."}},
      {u'l', {"...#....", "...#....", "...#....", "...#....", "...#....", "...#....", "...#....", "...##..."}},
      {u'.', {"", "", "", "", "", "", "...##...", "...##..."}},
      {u'\u0323', {"", "", "", "", "", "", "", "", "", "...#...."}},
      {u'\u0331', {"", "", "", "", "", "", "", "", "", ".######."}},
      {u'\u2502', {"...#....", "...#....", "...#....", "...#....", "...#....", "...#....", "...#....", "...#....", "...#....", "...#...."}},
  };
  return glyphs;
}

const exact::ExactFontIndex& Index() {
  static const exact::ExactFontIndex index = testing::IndexOfDrawn(Glyphs(), 8, 10);
  return index;
}

bool IsSpeck(char16_t c) { return c == u'.' || c == u'\u0323' || c == u'\u0331' || c == u'\u2502'; }

struct Blot {
  int x, y, width, height;
};

struct Case {
  const char* name;
  std::u16string text;      // one line, drawn at (6, 6)
  std::vector<Blot> blots;  // ink no letter explains, at 1x
  std::u16string expected;  // how the reading's text begins
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class BlurredSpecks : public ::testing::TestWithParam<Case> {};

TEST_P(BlurredSpecks, ExplainNoInkOfTheirOwn) {
  const Case& c = GetParam();
  Picture picture(120, 40, kPaper);
  testing::TextStyle style;
  style.shades = {0, kInk};
  testing::RenderText(picture, Index().Font(), c.text, 6, 6, style);
  for (const Blot& blot : c.blots) {
    for (int y = blot.y; y < blot.y + blot.height; ++y) {
      for (int x = blot.x; x < blot.x + blot.width; ++x) picture.Set(x, y, kInk);
    }
  }
  const Picture blurred = testing::ScalePicture(picture, 3.0, testing::ScaleKernel::Bilinear);
  const exact::ExactReading reading = exact::ReadExact(Index(), blurred, {0, 0, blurred.width - 1, blurred.height - 1});
  // The words are read whole; ink that no letter explains may be a placeholder, but no
  // speck stands in for it.
  EXPECT_EQ(reading.text.substr(0, c.expected.size()), c.expected);
  const auto specks = [](std::u16string_view text) { return std::count_if(text.begin(), text.end(), IsSpeck); };
  EXPECT_EQ(specks(reading.text), specks(c.text)) << "read " << reading.text.size() << " characters";
}

INSTANTIATE_TEST_SUITE_P(
    Noise, BlurredSpecks,
    ::testing::Values(
        // A full stop beside letters is still read.
        Case{"FullStopAfterAWord", u"one lone.", {}, u"one lone.\r\n"},
        // A wide blot under the text: thin rows of it fit the bar and dot below the line
        // end to end.
        Case{"BlotBelowAWord", u"one lone", {{10, 24, 40, 3}}, u"one lone\r\n"},
        // A tall blot beside the words: strokes a pixel wide fit it column by column.
        Case{"BlotBesideAWord", u"one lone", {{84, 6, 16, 10}}, u"one lone"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace vireon
