// Which blocks of a whole picture count as text: words do; patterns of one glyph (with an
// odd one at the end), bars and specks that scenery makes do not.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "recognition/exact/exact_block_acceptance.h"
#include "tests/recognition/exact/exact_fixtures.h"
#include "tests/support/unifont_check.h"

namespace vireon {
namespace {

struct Fonts {
  DecodedFont font;
  exact::ExactFontIndex index;
};

const Fonts& Latin() {
  static const std::unique_ptr<Fonts> made = [] {
    DecodedFont font = testing::Decode(testing::UnifontBuilder(testing::FontKind::Monospaced, testing::kPrintableAscii));
    exact::ExactFontIndex index = testing::IndexOf(font);
    return std::make_unique<Fonts>(Fonts{std::move(font), std::move(index)});
  }();
  return *made;
}

// A reading of `text` as the glyphs drawn side by side at `scale`, every pixel of their
// ink explained; a space is a space.
exact::ExactReading Reading(const std::u16string& text, int scale) {
  const DecodedFont& font = Latin().font;
  exact::ExactReading reading;
  reading.scale = scale;
  reading.text = text;
  int x = 0;
  for (char16_t c : text) {
    exact::ExactCharacter character;
    character.text = std::u16string(1, c);
    character.x = x;
    if (c == u' ') {
      character.kind = exact::ExactCharacter::Kind::Space;
    } else {
      const std::optional<std::uint32_t> glyph = font.GlyphForCode(c);
      EXPECT_TRUE(glyph.has_value()) << static_cast<int>(c);
      if (!glyph) continue;
      character.glyph = static_cast<int>(*glyph);
      for (int gy = 0; gy < font.cellHeight; ++gy) {
        for (int gx = 0; gx < font.cellWidth; ++gx) {
          if (font.PixelAt(*glyph, gx, gy) == 0) continue;
          for (int dy = 0; dy < scale; ++dy) {
            for (int dx = 0; dx < scale; ++dx) character.ink.push_back({x + gx * scale + dx, gy * scale + dy});
          }
        }
      }
      reading.explainedInk += static_cast<int>(character.ink.size());
    }
    reading.characters.push_back(std::move(character));
    x += font.cellWidth * scale;
  }
  return reading;
}

struct AcceptanceCase {
  std::string name;
  std::u16string text;
  int scale;
  bool text_block;
};

void PrintTo(const AcceptanceCase& c, std::ostream* out) { *out << c.name; }

class BlockAcceptance : public ::testing::TestWithParam<AcceptanceCase> {};

TEST_P(BlockAcceptance, TextOrScenery) {
  ASSERT_TRUE(testing::UnifontInstalled());
  const AcceptanceCase& c = GetParam();
  EXPECT_EQ(exact::IsTextBlock(Latin().index, Reading(c.text, c.scale)), c.text_block);
}

INSTANTIATE_TEST_SUITE_P(Blocks, BlockAcceptance,
                         ::testing::Values(AcceptanceCase{"Word", u"Well", 1, true}, AcceptanceCase{"WordAtTwice", u"Zzz!", 2, true},
                                           AcceptanceCase{"ThreeAlike", u"!!!", 1, true},
                                           AcceptanceCase{"FencePosts", u"IIIII", 1, false},
                                           AcceptanceCase{"FencePostsAndAnOddOne", u"IIIIIIIIT", 1, false},
                                           AcceptanceCase{"BarsNearlySolid", u"|:|", 1, false},
                                           AcceptanceCase{"SpeckOfTwoMarks", u"'`", 1, false},
                                           AcceptanceCase{"LowSmallWord", u"oo", 2, true}),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace vireon
