// Choosing a game's font by itself: the font whose glyphs explain the most ink of the
// pictures wins, whichever order the fonts come in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "font/nftr_decoder.h"
#include "reading/font_choice.h"
#include "tests/support/nftr_builder.h"
#include "tests/support/render_text.h"
#include "tests/support/unifont_check.h"

namespace vireon::reading {
namespace {

constexpr Color kPaper = PackColor(248, 240, 216);
constexpr Color kInk = PackColor(40, 40, 48);
const std::u16string kAscii = [] {
  std::u16string codes;
  for (char16_t c = u'!'; c <= u'~'; ++c) codes += c;
  return codes;
}();

enum class Weight { Regular, Bold };

// Unifont's glyphs of `codes` in 8 x 16 cells; a bold weight smears every row one pixel
// to the right, so it draws other ink for the same letters.
testing::NftrBuilder UnifontFont(const std::u16string& codes, Weight weight) {
  testing::NftrBuilder builder;
  builder.Cell(8, 16).LineFeed(18).DefaultWidths(0, 8, 8);
  std::vector<std::pair<std::uint16_t, std::uint16_t>> map;
  for (const auto& [code, rows] : testing::ReadHexGlyphs(testing::kUnifontHex, codes)) {
    if (rows.front().size() != 8) continue;
    std::vector<std::string> drawn = rows;
    if (weight == Weight::Bold) {
      for (std::string& row : drawn) {
        for (std::size_t x = row.size() - 1; x > 0; --x) {
          if (row[x - 1] == '#') row[x] = '#';
        }
      }
    }
    map.emplace_back(code, static_cast<std::uint16_t>(map.size()));
    builder.Glyph(drawn);
  }
  builder.MapScan(map);
  return builder;
}

class FontChoiceTest : public ::testing::Test {
 protected:
  ReadingFont Open(const testing::NftrBuilder& builder, const std::string& name) {
    const std::string path = dir_.File(name);
    builder.WriteTo(path);
    return OpenReadingFont(path, FontSides::ExactOnly);
  }

  Picture Screen(const testing::NftrBuilder& builder, std::u16string_view text) {
    Picture picture(256, 192, kPaper);
    const auto font = DecodeNftr(builder.Build(), "drawn.nftr");
    EXPECT_TRUE(font.ok()) << font.error();
    testing::TextStyle style;
    style.shades = {0, kInk};
    style.rule = testing::PenRule::FixedPitch;
    style.spacing = 8;
    testing::RenderText(picture, font.value(), text, 12, 40, style);
    return picture;
  }

  testing::TempDir dir_;
};

TEST_F(FontChoiceTest, PicksTheFontThatExplainsTheMostInk) {
  ASSERT_TRUE(testing::UnifontInstalled());
  const auto regular = UnifontFont(kAscii, Weight::Regular);
  const auto bold = UnifontFont(kAscii, Weight::Bold);
  const auto digits = UnifontFont(u"0123456789", Weight::Regular);
  const std::vector<Picture> pictures = {Screen(regular, u"Welcome to the village!\nThe well is dry."),
                                         Screen(regular, u"HP 42/50")};
  // Each order: the drawn font wins wherever it stands.
  const std::vector<std::vector<const testing::NftrBuilder*>> orders = {
      {&regular, &bold, &digits}, {&bold, &digits, &regular}, {&digits, &regular, &bold}};
  for (const auto& order : orders) {
    std::vector<ReadingFont> fonts;
    for (std::size_t i = 0; i < order.size(); ++i) fonts.push_back(Open(*order[i], "font" + std::to_string(i) + ".nftr"));
    const FontChoice choice = ChooseFont(fonts, pictures);
    ASSERT_TRUE(choice.chosen.has_value());
    const std::size_t expected = static_cast<std::size_t>(std::find(order.begin(), order.end(), &regular) - order.begin());
    EXPECT_EQ(*choice.chosen, expected);
    for (std::size_t i = 0; i < fonts.size(); ++i) {
      if (i == expected) continue;
      EXPECT_LT(choice.scores[i].explainedInk, choice.scores[expected].explainedInk) << "font " << i;
    }
  }
}

TEST_F(FontChoiceTest, NoneIsChosenWhenNoFontExplainsInk) {
  ASSERT_TRUE(testing::UnifontInstalled());
  const auto digits = UnifontFont(u"0123456789", Weight::Regular);
  const std::vector<Picture> blank = {Picture(64, 32, kPaper)};
  ReadingFont refused;  // a font the exact engine could not take
  refused.exactProblem = "Invalid NFTR file refused.nftr: no glyphs";
  const std::vector<ReadingFont> fonts = {refused, Open(digits, "digits.nftr")};
  const FontChoice choice = ChooseFont(fonts, blank);
  EXPECT_FALSE(choice.chosen.has_value());
  ASSERT_EQ(choice.scores.size(), 2u);
  EXPECT_EQ(choice.scores[0].explainedInk, 0u);
}

}  // namespace
}  // namespace vireon::reading
