#include <gtest/gtest.h>

#include "tests/recognition/exact/exact_fixtures.h"
#include "recognition/exact/exact_reader.h"
#include "tests/support/render_text.h"

namespace vireon {
namespace {

using exact::PixelRect;
using testing::NftrBuilder;
using testing::PenRule;

constexpr Color kPaper = 0xF0F0F0;
constexpr Color kInk = 0x202020;

// Small hand-drawn glyphs, 5 x 5 cells.
const std::vector<std::string> kA = {".#", "#.#", "###", "#.#", "#.#"};
const std::vector<std::string> kB = {"##", "#.#", "##", "#.#", "##"};
const std::vector<std::string> kBe = {"###", "#", "##", "#.#", "##"};  // Cyrillic be
const std::vector<std::string> kBar = {"#", "#", "#", "#", "#"};

exact::ExactReading Read(const DecodedFont& font, const Picture& picture) {
  const auto index = testing::IndexOf(font);
  return exact::ReadExact(index, picture, PixelRect{1, 1, picture.width - 2, picture.height - 2});
}

testing::TextStyle Plain(PenRule rule, int spacing) {
  testing::TextStyle style;
  style.shades = {0, kInk};
  style.rule = rule;
  style.spacing = spacing;
  return style;
}

// Latin A and Cyrillic A share one bitmap; the letters around them tell which was meant,
// and the other is reported as an alternative.
TEST(ExactChoice, LookAlikesFollowTheScriptOfTheirNeighbours) {
  NftrBuilder builder;
  builder.Cell(5, 5).Glyph(kA).Glyph(kA).Glyph(kB).Glyph(kBe);
  builder.MapScan({{u'A', 0}, {u'\u0410', 1}, {u'B', 2}, {u'\u0411', 3}});
  const DecodedFont font = testing::Decode(builder);
  const struct {
    std::u16string text;
    int glyphOfA;
  } cases[] = {{u"BAB", 0}, {u"\u0411\u0410\u0411", 1}};
  for (const auto& c : cases) {
    Picture picture(40, 9, kPaper);
    testing::RenderText(picture, font, c.text, 3, 2, Plain(PenRule::AdvanceWithLeft, 0));
    const auto result = Read(font, picture);
    EXPECT_EQ(result.text, c.text + u"\r\n");
    ASSERT_EQ(result.characters.size(), 3u);
    EXPECT_EQ(result.characters[1].glyph, c.glyphOfA);
    EXPECT_EQ(result.characters[1].alternatives, (std::vector<std::uint32_t>{static_cast<std::uint32_t>(1 - c.glyphOfA)}));
  }
}

// Two glyphs with the same ink at different places in their cells: only the layout rule
// learnt from the other glyphs tells them apart.
TEST(ExactChoice, LookAlikesFollowTheLayoutRule) {
  NftrBuilder builder;
  builder.Cell(5, 5).Glyph(kA).Glyph(kB).Glyph(kBar).Glyph({"..#", "..#", "..#", "..#", "..#"}).Glyph({});
  builder.Widths(0, {{{0, 3, 4}}, {{0, 3, 4}}, {{0, 1, 4}}, {{0, 3, 4}}, {{0, 0, 3}}});
  builder.MapScan({{u'a', 0}, {u'b', 1}, {u'l', 2}, {u'I', 3}, {u' ', 4}});
  const DecodedFont font = testing::Decode(builder);
  const std::u16string text = u"abab lIab Ilab babIa";
  Picture picture(120, 9, kPaper);
  testing::RenderText(picture, font, text, 3, 2, Plain(PenRule::AdvanceWithLeft, 1));
  const auto result = Read(font, picture);
  EXPECT_EQ(result.text, text + u"\r\n") << static_cast<int>(result.layout.kind) << " " << result.layout.spacing << " " << result.layout.spaceStep << " " << result.layout.fitting << "/" << result.layout.pairs;
}

// A 2-bit font whose two glyphs differ only in their shades.
TEST(ExactChoice, LookAlikesFollowTheShadesOfTheOtherGlyphs) {
  NftrBuilder builder;
  builder.BitsPerPixel(2).Cell(5, 5, 7);
  builder.ShadedGlyph({"13", "3.3", "333", "3.1", "3.3"});  // a: shades 1 and 3
  builder.ShadedGlyph({"33", "3.3", "33", "3.3", "33"});    // b
  builder.ShadedGlyph({"3", "3", "3", "3", "3"});           // l, full shade
  builder.ShadedGlyph({"1", "1", "1", "1", "1"});           // i, light shade, the same ink as l
  builder.MapScan({{u'a', 0}, {u'b', 1}, {u'l', 2}, {u'i', 3}});
  const DecodedFont font = testing::Decode(builder);
  testing::TextStyle style = Plain(PenRule::AdvanceWithLeft, 1);
  style.shades = {0, 0x9090C0, 0x606090, kInk};
  for (std::u16string text : {u"alib", u"bila"}) {
    Picture picture(60, 9, kPaper);
    testing::RenderText(picture, font, text, 3, 2, style);
    EXPECT_EQ(Read(font, picture).text, text + u"\r\n");
  }
}

// A glyph wider than its advance shares its last column with the next glyph.
TEST(ExactChoice, NeighboursMayShareAColumn) {
  NftrBuilder builder;
  builder.Cell(5, 5).Glyph({"#", ".#", "..#"}).Glyph(kB);
  builder.Widths(0, {{{0, 3, 2}}, {{0, 3, 4}}});
  builder.MapScan({{u'z', 0}, {u'b', 1}});
  const DecodedFont font = testing::Decode(builder);
  Picture picture(40, 9, kPaper);
  testing::RenderText(picture, font, u"bzzzb", 3, 2, Plain(PenRule::AdvanceWithLeft, 0));
  const auto result = Read(font, picture);
  EXPECT_EQ(result.text, u"bzzzb\r\n");
  EXPECT_EQ(result.unexplainedInk, 0);
}

// A glyph that no code maps to is read, but stands as a placeholder in the text.
TEST(ExactChoice, GlyphWithoutCodeIsAPlaceholder) {
  NftrBuilder builder;
  builder.Cell(5, 5).Glyph(kA).Glyph(kB).MapScan({{u'a', 0}});
  const DecodedFont font = testing::Decode(builder);
  NftrBuilder drawing;
  drawing.Cell(5, 5).Glyph(kA).Glyph(kB).MapScan({{u'a', 0}, {u'b', 1}});
  Picture picture(40, 9, kPaper);
  testing::RenderText(picture, testing::Decode(drawing), u"ab", 3, 2, Plain(PenRule::AdvanceWithLeft, 1));
  const auto result = Read(font, picture);
  EXPECT_EQ(result.text, u"a\uFFFD\r\n");
  ASSERT_EQ(result.characters.size(), 2u);
  EXPECT_EQ(result.characters[1].glyph, 1);
  EXPECT_TRUE(result.characters[1].placeholder);
  EXPECT_EQ(result.characters[1].kind, exact::ExactCharacter::Kind::Glyph);
}

}  // namespace
}  // namespace vireon
