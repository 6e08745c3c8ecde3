// What a user means by small selections and by glyphs that several characters share:
// one glyph or one short word reads with no layout rule to learn, and a look-alike takes
// the script of the characters around it.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/support/draw_scene.h"
#include "tests/recognition/exact/exact_fixtures.h"
#include "tests/support/unifont_check.h"
#include "recognition/exact/exact_reader.h"
#include "tests/support/render_text.h"

namespace vireon {
namespace {

using exact::PixelRect;
using testing::FontKind;

constexpr Color kPaper = PackColor(248, 240, 208);
constexpr Color kInk = PackColor(24, 24, 24);

// Look-alikes in Unifont come first, so that the font's own order alone would pick the
// wrong one: the Gujarati abbreviation sign and the ring operator before the ideographic
// full stop, Cyrillic and Greek capitals before the Latin ones, Latin open e before Greek
// epsilon, small capital B before Cyrillic ve, Lisu G before Latin G, the click letter
// before the exclamation mark, the Coptic letter hori before Cyrillic en.
constexpr std::u16string_view kCodes =
    u"\u0AF0\u2218\u025B\u0299\uA4D6\u01C3\u2C8F\u0410\u0412\u0391\u0392\u039F\u041E\u043D\u03B9 "
    u"!%.,?0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
    u"\u0393\u03A9\u03B1\u03B5\u0432\u0416\u0414\u0431\u3002\u3001\u306E\u3042\u3044\u306F\u3067\u3059\u30A2\u30A4\u7ADC\u4E2D\u6751";

const DecodedFont& Font() {
  static const DecodedFont font = testing::Decode(testing::UnifontBuilder(FontKind::Wide, kCodes));
  return font;
}

const exact::ExactFontIndex& Index() {
  static const exact::ExactFontIndex index = testing::IndexOf(Font());
  return index;
}

// Test listings name a case by its characters, those beyond ASCII as U+XXXX.
std::string PrintableName(std::u16string_view text) {
  std::string name;
  for (char16_t c : text) {
    if (c >= 0x20 && c < 0x7F) {
      name += static_cast<char>(c);
      continue;
    }
    char code[8];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    name += code;
  }
  return name;
}

struct Selection {
  std::u16string text;
  int loose = 0;  // pixels around the ink's bounding box; 0 for a tight selection
  int enlarged = 1;
};

void PrintTo(const Selection& s, std::ostream* out) { *out << PrintableName(s.text) << " loose " << s.loose << " x" << s.enlarged; }

// Draws the text on paper and reads the selection around its ink.
exact::ExactReading DrawAndRead(const Selection& s) {
  Picture picture(160, 48, kPaper);
  testing::TextStyle style;
  style.shades = {0, kInk};
  testing::RenderText(picture, Font(), s.text, 40, 14, style);
  PixelRect ink{picture.width, picture.height, -1, -1};
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (picture.At(x, y) == kInk) ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x), std::max(ink.bottom, y)};
    }
  }
  PixelRect rect{ink.left - s.loose, ink.top - s.loose, ink.right + s.loose, ink.bottom + s.loose};
  if (s.enlarged > 1) {
    picture = testing::Enlarge(picture, s.enlarged);
    rect = {rect.left * s.enlarged, rect.top * s.enlarged, rect.right * s.enlarged + s.enlarged - 1, rect.bottom * s.enlarged + s.enlarged - 1};
  }
  return exact::ReadExact(Index(), picture, rect);
}

std::vector<Selection> SmallSelectionCases() {
  std::vector<Selection> cases;
  for (std::u16string glyph : {u"i", u"R", u"g", u"W", u"7", u"%", u"?", u"\u03A9", u"\u0416", u"\u0431", u"\u3042", u"\u30A2",
                               u"\u7ADC", u"\u4E2D"}) {
    cases.push_back({glyph, 0, 1});
    cases.push_back({glyph, 3, 1});
  }
  cases.push_back({u"\u7ADC", 0, 2});
  cases.push_back({u"i", 2, 3});
  for (std::u16string word : {u"OK", u"Hi!", u"map", u"\u306F\u3044", u"\u7ADC\u306E\u6751"}) {
    cases.push_back({word, 0, 1});
    cases.push_back({word, 5, 1});
  }
  return cases;
}

class SmallSelections : public ::testing::TestWithParam<Selection> {};

TEST_P(SmallSelections, ReadWithNoLayoutRuleToLearn) {
  ASSERT_TRUE(testing::UnifontInstalled());
  const Selection& s = GetParam();
  const exact::ExactReading reading = DrawAndRead(s);
  EXPECT_EQ(reading.text, s.text + u"\r\n");
  EXPECT_EQ(reading.scale, s.enlarged);
  EXPECT_EQ(reading.unexplainedInk, 0);
}

INSTANTIATE_TEST_SUITE_P(GlyphsAndWords, SmallSelections, ::testing::ValuesIn(SmallSelectionCases()));

struct LookAlike {
  std::u16string text;
  std::size_t at;  // the look-alike's place in the text
  std::size_t alternatives;
};

void PrintTo(const LookAlike& c, std::ostream* out) { *out << PrintableName(c.text); }

class LookAlikes : public ::testing::TestWithParam<LookAlike> {};

TEST_P(LookAlikes, TakeTheScriptOfTheirNeighbours) {
  ASSERT_TRUE(testing::UnifontInstalled());
  const LookAlike& c = GetParam();
  const exact::ExactReading reading = DrawAndRead({c.text, 4, 1});
  EXPECT_EQ(reading.text, c.text + u"\r\n");
  ASSERT_GT(reading.characters.size(), c.at);
  EXPECT_EQ(reading.characters[c.at].alternatives.size(), c.alternatives);
}

INSTANTIATE_TEST_SUITE_P(Unifont, LookAlikes,
                         ::testing::Values(LookAlike{u"\u7ADC\u3067\u3059\u3002", 3, 2},          // full stop, not the Gujarati sign or ring operator
                                           LookAlike{u"\u306F\u3044\u3002", 2, 2},
                                           LookAlike{u"\u0393\u03B5\u03B1", 1, 1},                 // Greek epsilon, not Latin open e
                                           LookAlike{u"\u0431\u0432\u0416", 1, 1},                 // Cyrillic ve, not Latin small capital B
                                           LookAlike{u"Georgian", 0, 1},                          // Latin G, not Lisu
                                           LookAlike{u"Hi!", 2, 1},                               // punctuation, not a rare Latin letter
                                           LookAlike{u"\u0432", 0, 1},                            // alone: the everyday letter
                                           LookAlike{u"\u0431 BK", 2, 2},                         // its own word's script, not the word before
                                           LookAlike{u"DATA", 1, 2},                               // Latin A among Latin letters
                                           LookAlike{u"\u0391\u0393\u03A9", 0, 2},                 // Greek Alpha before Greek letters
                                           LookAlike{u"\u0414\u0410\u0416", 1, 2},                 // Cyrillic A between Cyrillic letters
                                           LookAlike{u"BOOK", 0, 2},                              // B and O among Latin letters
                                           LookAlike{u"\u0416\u0431 \u043D! \u03B9\u03B1", 3, 1}));  // Cyrillic en between Cyrillic and Greek words, not Coptic

}  // namespace
}  // namespace vireon
