// Whole pictures with no selection: only blocks whose ink the font's glyphs explain are
// text, a line keeps its highlighted words, and scenery gives nothing at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "recognition/exact/exact_blocks.h"
#include "tests/recognition/exact/exact_fixtures.h"
#include "tests/recognition/exact/tolerant_fixtures.h"
#include "tests/support/degrade_picture.h"
#include "tests/support/draw_scene.h"
#include "tests/support/render_text.h"
#include "tests/support/unifont_check.h"

namespace vireon {
namespace {

using testing::Area;
using testing::FontKind;

constexpr int kWidth = 256;
constexpr int kHeight = 192;
constexpr Color kWhite = PackColor(248, 248, 248);
constexpr Color kRed = PackColor(248, 56, 40);
constexpr Color kBlue = PackColor(88, 152, 248);
constexpr Color kFill = PackColor(24, 32, 104);

// Glyphs that scenery edges and dots look like, so that scenery read as text would show.
constexpr std::u16string_view kSceneryLookalikes = u"\u2500\u2502\u2501\u2503\u2588\uFF0E\uFF3F\u00B7";

struct Fonts {
  DecodedFont font;
  exact::ExactFontIndex index;
};

const Fonts& FontFor(FontKind kind) {
  static std::map<FontKind, std::unique_ptr<Fonts>> made;
  auto& slot = made[kind];
  if (!slot) {
    std::u16string codes(testing::kPrintableAscii);
    codes += kSceneryLookalikes;
    DecodedFont font = testing::Decode(testing::UnifontBuilder(kind, codes));
    exact::ExactFontIndex index = testing::IndexOf(font);
    slot = std::make_unique<Fonts>(Fonts{std::move(font), std::move(index)});
  }
  return *slot;
}

testing::TextStyle Ink(Color color, FontKind kind) {
  testing::TextStyle style;
  style.shades = {0, color};
  style.spacing = kind == FontKind::Proportional ? 1 : 0;
  return style;
}

// Runs of characters that scenery read as text gives: bars, rules, dots, placeholders.
bool HasSpew(const std::u16string& text) {
  constexpr std::u16string_view kSpew = u"|_.\uFF0E\uFF3F\u2500\u2502\u2501\u2503\uFFFD";
  int run = 0;
  for (char16_t c : text) {
    run = kSpew.find(c) != std::u16string_view::npos ? run + 1 : 0;
    if (run >= 3) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------
// Scenery of every kind the corpus draws, with and without a dialogue box: the box's text
// is all that is read, and scenery alone gives nothing.

enum class Scenery { Ground, Sky, Tiles, Gradient, Stripes };

void DrawScenery(Picture& picture, Scenery scenery) {
  const Area all{0, 0, picture.width, picture.height};
  switch (scenery) {
    case Scenery::Ground: testing::DrawGround(picture, all, 5); break;
    case Scenery::Sky: testing::DrawSky(picture, all); break;
    case Scenery::Tiles: testing::DrawTiles(picture, all); break;
    case Scenery::Gradient: testing::FillDiagonalGradient(picture, PackColor(250, 120, 30), PackColor(20, 40, 160)); break;
    case Scenery::Stripes:
      // Fences and window bars: thin posts and rails that bars and rules draw exactly.
      testing::DrawSky(picture, all);
      for (int x = 4; x < picture.width; x += 6) testing::DrawSprite(picture, {x, 40, 1, 60}, PackColor(90, 60, 30));
      for (int y = 40; y < 100; y += 9) testing::DrawSprite(picture, {0, y, picture.width, 1}, PackColor(90, 60, 30));
      for (int x = 10; x < picture.width; x += 13) testing::DrawSprite(picture, {x, 20, 1, 1}, PackColor(250, 250, 250));
      break;
  }
  testing::DrawSprite(picture, {30, 60, 16, 24}, PackColor(200, 48, 48));
  testing::DrawSprite(picture, {180, 70, 12, 18}, kWhite);
}

struct SceneryCase {
  std::string name;
  Scenery scenery;
  FontKind kind;
};

class SceneryAndDialogue : public ::testing::TestWithParam<SceneryCase> {};

TEST_P(SceneryAndDialogue, ReadOnlyTheDialogue) {
  ASSERT_TRUE(testing::UnifontInstalled());
  const SceneryCase& c = GetParam();
  const Fonts& fonts = FontFor(c.kind);
  Picture picture(kWidth, kHeight);
  DrawScenery(picture, c.scenery);
  const exact::ExactScreen scenery = exact::ReadScreen(fonts.index, picture);
  EXPECT_EQ(scenery.text, u"") << "scenery alone";

  testing::DrawBox(picture, {16, 130, 224, 44}, testing::FrameStyle::Flat, {});
  testing::RenderText(picture, fonts.font, u"Where is the old well?\nPast the bridge.", 26, 136, Ink(kWhite, c.kind));
  const exact::ExactScreen screen = exact::ReadScreen(fonts.index, picture);
  EXPECT_EQ(screen.text, u"Where is the old well?\r\nPast the bridge.\r\n");
}

INSTANTIATE_TEST_SUITE_P(Pictures, SceneryAndDialogue,
                         ::testing::Values(SceneryCase{"Ground", Scenery::Ground, FontKind::Proportional},
                                           SceneryCase{"Sky", Scenery::Sky, FontKind::Monospaced},
                                           SceneryCase{"Tiles", Scenery::Tiles, FontKind::Proportional},
                                           SceneryCase{"Gradient", Scenery::Gradient, FontKind::Monospaced},
                                           SceneryCase{"Stripes", Scenery::Stripes, FontKind::Proportional},
                                           SceneryCase{"StripesMonospaced", Scenery::Stripes, FontKind::Monospaced}),
                         [](const auto& test) { return test.param.name; });

// ---------------------------------------------------------------------------------------
// Highlighted words: games draw names and items in another colour in the middle of a line.

struct Span {
  std::u16string_view text;
  Color ink;
};

// Draws the spans one after another on one line and returns where the pen ended.
int DrawSpans(Picture& picture, const DecodedFont& font, FontKind kind, const std::vector<Span>& spans, int x, int y) {
  for (const Span& span : spans) {
    testing::RenderText(picture, font, span.text, x, y, Ink(span.ink, kind));
    for (char16_t c : span.text) {
      for (std::size_t g = 0; g < font.glyphs.size(); ++g) {
        const auto codes = font.CodesOf(g);
        if (std::find(codes.begin(), codes.end(), c) == codes.end()) continue;
        x += font.glyphs[g].metrics.advance + (kind == FontKind::Proportional ? 1 : 0);
        break;
      }
    }
  }
  return x;
}

struct HighlightCase {
  std::string name;
  FontKind kind;
};

class HighlightedWords : public ::testing::TestWithParam<HighlightCase> {};

TEST_P(HighlightedWords, StayInTheirLine) {
  ASSERT_TRUE(testing::UnifontInstalled());
  const FontKind kind = GetParam().kind;
  const Fonts& fonts = FontFor(kind);
  Picture picture(kWidth, kHeight);
  testing::DrawSky(picture, {0, 0, kWidth, kHeight});
  testing::RenderText(picture, fonts.font, u"Score: 012450  Time: 03:27", 8, 6, Ink(kWhite, kind));
  testing::DrawBox(picture, {8, 120, 240, 60}, testing::FrameStyle::Flat, {});
  DrawSpans(picture, fonts.font, kind, {{u"I saw ", kWhite}, {u"a dragon", kRed}, {u" up north.", kWhite}}, 16, 128);
  DrawSpans(picture, fonts.font, kind, {{u"Ask ", kWhite}, {u"Mira", kBlue}, {u" at the ", kWhite}, {u"inn", kRed}, {u".", kWhite}}, 16, 146);
  const exact::ExactScreen screen = exact::ReadScreen(fonts.index, picture);
  EXPECT_EQ(screen.text, u"Score: 012450  Time: 03:27\r\n\r\nI saw a dragon up north.\r\nAsk Mira at the inn.\r\n");
  ASSERT_EQ(screen.blocks.size(), 2U);
  // One block from the first word to the last, whatever their colours.
  EXPECT_LE(screen.blocks[1].box.left, 20);
  EXPECT_GE(screen.blocks[1].box.right, 160);
}

INSTANTIATE_TEST_SUITE_P(Lines, HighlightedWords,
                         ::testing::Values(HighlightCase{"Proportional", FontKind::Proportional},
                                           HighlightCase{"Monospaced", FontKind::Monospaced}),
                         [](const auto& test) { return test.param.name; });

// ---------------------------------------------------------------------------------------
// A translucent dialogue box over scenery, the screen enlarged 2x with smoothing: the
// reading gives the dialogue, never bars, rules or placeholders for the scenery, and
// never more characters than the dialogue holds.

Color Blend(Color under, Color over, double alpha) {
  auto channel = [&](int shift) {
    return static_cast<int>((under >> shift & 0xFF) * (1 - alpha) + (over >> shift & 0xFF) * alpha + 0.5);
  };
  return PackColor(channel(0), channel(8), channel(16));
}

struct TranslucentCase {
  std::string name;
  Scenery scenery;
  int factor;
};

class TranslucentBox : public ::testing::TestWithParam<TranslucentCase> {};

TEST_P(TranslucentBox, ReadsTheDialogueAndNoScenery) {
  ASSERT_TRUE(testing::UnifontInstalled());
  const TranslucentCase& c = GetParam();
  const Fonts& fonts = FontFor(FontKind::Proportional);
  Picture picture(kWidth, kHeight);
  DrawScenery(picture, c.scenery);
  for (int y = 124; y < 176; ++y) {
    for (int x = 8; x < 248; ++x) picture.Set(x, y, Blend(picture.At(x, y), kFill, 0.7));
  }
  testing::RenderText(picture, fonts.font, u"The bridge is out.\nTake the ferry east.", 18, 132, Ink(kWhite, FontKind::Proportional));
  if (c.factor > 1) picture = testing::ResizeSmoothly(picture, kWidth * c.factor, kHeight * c.factor);
  const std::u16string truth = u"The bridge is out.\r\nTake the ferry east.\r\n";
  const exact::ExactScreen screen = exact::ReadScreen(fonts.index, picture);
  EXPECT_FALSE(HasSpew(screen.text)) << std::string(screen.text.begin(), screen.text.end());
  EXPECT_LE(screen.text.size(), truth.size() * 105 / 100);
  EXPECT_LE(testing::CharacterErrorRate(screen.text, truth), 0.05);
}

INSTANTIATE_TEST_SUITE_P(Pictures, TranslucentBox,
                         ::testing::Values(TranslucentCase{"TilesCrisp", Scenery::Tiles, 1}, TranslucentCase{"GroundCrisp", Scenery::Ground, 1},
                                           TranslucentCase{"TilesSmoothed2x", Scenery::Tiles, 2},
                                           TranslucentCase{"GroundSmoothed2x", Scenery::Ground, 2},
                                           TranslucentCase{"StripesSmoothed2x", Scenery::Stripes, 2}),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace vireon
