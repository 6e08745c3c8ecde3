// Marks above and below letters (diaereses, breves, rings, Vietnamese stacked accents and
// dots) belong to their letter, even where they reach above the line's other letters or
// beyond a selection drawn tightly around those.
#include <gtest/gtest.h>

#include <algorithm>

#include "recognition/exact/exact_reader.h"
#include "tests/recognition/exact/exact_fixtures.h"
#include "tests/support/render_text.h"
#include "tests/support/scale_picture.h"
#include "tests/support/unifont_check.h"

namespace vireon {
namespace {

using exact::PixelRect;
using testing::FontKind;

constexpr Color kPaper = PackColor(248, 240, 208);
constexpr Color kInk = PackColor(24, 24, 24);

// Every marked letter of the cases beside its base letter, so that a mark that goes
// missing reads as the plain letter rather than as nothing.
constexpr std::u16string_view kCodes =
    u" abcdefghijklmnopqrstuvwxyzAEIOUDV\u00C4\u00E4\u00C5\u00E5\u00D6\u00F6\u00DC\u00FC"
    u"\u0430\u0435\u0438\u043A\u043B\u043C\u043D\u043E\u0439\u0451\u0415\u0401\u0418\u0419"
    u"\u1EC7\u1EDF\u1EA4\u1EC6\u1EE3\u01A1\u00EA\u00E2\u01B0";

const exact::ExactFontIndex& Index() {
  static const DecodedFont font = testing::Decode(testing::UnifontBuilder(FontKind::Proportional, kCodes));
  static const exact::ExactFontIndex index = testing::IndexOf(font);
  return index;
}

PixelRect InkBox(const Picture& picture) {
  PixelRect ink{picture.width, picture.height, -1, -1};
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (picture.At(x, y) == kInk) ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x), std::max(ink.bottom, y)};
    }
  }
  return ink;
}

Picture Draw(std::u16string_view text) {
  Picture picture(200, 40, kPaper);
  testing::TextStyle style;
  style.shades = {0, kInk};
  testing::RenderText(picture, Index().Font(), text, 20, 12, style);
  return picture;
}

// How the selection meets the text: a margin around all of its ink, tight around all of
// it, or tight around the ink its letters would have without their marks (`plain`), which
// cuts the marks that reach beyond.
enum class Cut { Loose, Tight, Marks };

struct MarkedText {
  std::u16string text;
  std::u16string plain;  // the same letters without the marks that reach furthest
  Cut cut;
};

void PrintTo(const MarkedText& c, std::ostream* out) {
  for (char16_t ch : c.text) *out << (ch < 0x80 ? std::string(1, static_cast<char>(ch)) : "U+" + std::to_string(ch));
  *out << (c.cut == Cut::Loose ? " loose" : c.cut == Cut::Tight ? " tight" : " cutting marks");
}

class MarkedLetters : public ::testing::TestWithParam<MarkedText> {};

TEST_P(MarkedLetters, KeepTheirMarks) {
  ASSERT_TRUE(testing::UnifontInstalled());
  const MarkedText& c = GetParam();
  const Picture picture = Draw(c.text);
  PixelRect rect = InkBox(picture);
  if (c.cut == Cut::Loose) rect = {rect.left - 4, rect.top - 4, rect.right + 4, rect.bottom + 4};
  if (c.cut == Cut::Marks) {
    const PixelRect plain = InkBox(Draw(c.plain));
    ASSERT_TRUE(plain.top > rect.top || plain.bottom < rect.bottom) << "the case cuts no mark";
    rect.top = plain.top;
    rect.bottom = plain.bottom;
  }
  const exact::ExactReading reading = exact::ReadExact(Index(), picture, rect);
  EXPECT_EQ(reading.text, c.text + u"\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Unifont, MarkedLetters,
    ::testing::Values(MarkedText{u"\u0451\u043B\u043A\u0430", u"\u0435\u043B\u043A\u0430", Cut::Loose},  // yo, its diaeresis above a lower-case word
                      MarkedText{u"\u0451\u043B\u043A\u0430", u"\u0435\u043B\u043A\u0430", Cut::Tight},
                      MarkedText{u"\u0451\u043B\u043A\u0430", u"\u0435\u043B\u043A\u0430", Cut::Marks},
                      MarkedText{u"\u043C\u043E\u0439", u"\u043C\u043E\u0438", Cut::Loose},           // short i, its breve alone above
                      MarkedText{u"\u043C\u043E\u0439", u"\u043C\u043E\u0438", Cut::Marks},
                      MarkedText{u"\u0419\u0401", u"\u0418\u0415", Cut::Marks},                       // capitals, marks above the capitals
                      MarkedText{u"\u00C4pfel", u"Apfel", Cut::Loose},                                // A with diaeresis above an ascender
                      MarkedText{u"\u00C4pfel", u"Apfel", Cut::Marks},
                      MarkedText{u"\u00C5ke \u00D6dman", u"Ake Odman", Cut::Marks},
                      MarkedText{u"vi\u1EC7t", u"viet", Cut::Loose},                                  // circumflex above, dot below
                      MarkedText{u"vi\u1EC7t", u"viet", Cut::Tight},
                      MarkedText{u"vi\u1EC7t", u"viet", Cut::Marks},
                      MarkedText{u"\u1EA4m \u1EE3", u"Am o", Cut::Marks}));                     // capital with two stacked marks; horn and dot below

class BlurredMarkedLetters : public ::testing::TestWithParam<std::u16string> {};

// Smoothed 2.5x, the marks are read by ink likelihoods: they still go with their letter,
// and the rows they stand on alone make no line of their own.
TEST_P(BlurredMarkedLetters, KeepTheirMarks) {
  ASSERT_TRUE(testing::UnifontInstalled());
  const std::u16string& text = GetParam();
  const Picture picture = testing::ScalePicture(Draw(text), 2.5, testing::ScaleKernel::Bilinear);
  const exact::ExactReading reading = exact::ReadExact(Index(), picture, {0, 0, picture.width - 1, picture.height - 1});
  EXPECT_EQ(reading.path, exact::ReadingPath::Tolerant);
  EXPECT_EQ(reading.text, text + u"\r\n");
}

INSTANTIATE_TEST_SUITE_P(Unifont, BlurredMarkedLetters,
                         ::testing::Values(u"\u0451\u043B\u043A\u0430 \u043C\u043E\u0439", u"vi\u1EC7t \u1EE3", u"\u00C4pfel \u00C5ke",
                                           u"\u1EA4m \u0419\u0401"));

}  // namespace
}  // namespace vireon
