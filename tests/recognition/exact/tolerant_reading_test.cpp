#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>

#include "tests/support/degrade_picture.h"
#include "tests/recognition/exact/exact_fixtures.h"
#include "tests/support/unifont_check.h"
#include "recognition/exact/exact_blocks.h"
#include "recognition/exact/exact_reader.h"
#include "recognition/exact/exact_scale_estimate.h"
#include "tests/support/render_text.h"
#include "tests/support/scale_picture.h"
#include "tests/recognition/exact/tolerant_fixtures.h"

namespace vireon {
namespace {

using testing::Damage;
using testing::ScriptFont;

constexpr double kMostErrors = 0.01;
// A blocky enlargement fits equally well over a small range; this keeps the last game
// pixel of a 256-pixel-wide screen within its block.
constexpr double kEnlargementSlack = 0.004;
constexpr Color kCream = PackColor(248, 240, 208);
constexpr Color kInk = PackColor(24, 24, 24);

struct DamageCase {
  Damage damage;
  ScriptFont font;
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << testing::DamageName(c.damage) << "_" << testing::ScriptFontName(c.font); }

std::vector<DamageCase> DamageCases() {
  std::vector<DamageCase> cases;
  for (Damage damage : {Damage::Smooth1_5, Damage::Smooth2, Damage::Smooth2_5, Damage::Smooth3, Damage::SmoothToFit, Damage::Jpeg75, Damage::Jpeg90,
                        Damage::Nearest2Jpeg90, Damage::SmoothShadow, Damage::NearestOddJpeg, Damage::OutlinedBicubic, Damage::OutlinedOnGrey}) {
    for (ScriptFont font : {ScriptFont::Latin, ScriptFont::Shaded, ScriptFont::Japanese}) {
      // An outline around shaded letters blurs into their shades; not read yet.
      if ((damage == Damage::OutlinedBicubic || damage == Damage::OutlinedOnGrey) && font == ScriptFont::Shaded) continue;
      cases.push_back({damage, font});
    }
  }
  return cases;
}

const exact::ExactFontIndex& IndexFor(ScriptFont font) {
  static std::map<ScriptFont, exact::ExactFontIndex> indexes;
  auto found = indexes.find(font);
  if (found == indexes.end()) found = indexes.emplace(font, testing::IndexOf(testing::MakeScriptFont(font))).first;
  return found->second;
}

class DamagedScreens : public ::testing::TestWithParam<DamageCase> {};

// The figure that matters to a user: how much of the text comes back wrong.
TEST_P(DamagedScreens, ReadWithFewErrors) {
  ASSERT_TRUE(testing::UnifontInstalled());
  const DamageCase& c = GetParam();
  const exact::ExactFontIndex& index = IndexFor(c.font);
  const auto screen = testing::MakeDamagedScreen(index.Font(), c.font, c.damage);
  ASSERT_GT(screen.picture.width, 0);
  const exact::PixelRect rect{0, 0, screen.picture.width - 1, screen.picture.height - 1};
  const exact::ExactReading reading = exact::ReadExact(index, screen.picture, rect);
  const double errors = testing::CharacterErrorRate(reading.text, screen.expected);
  RecordProperty("cer", std::to_string(errors));
  std::cout << "CER " << testing::DamageName(c.damage) << " " << testing::ScriptFontName(c.font) << " " << errors << " enlargement "
            << reading.enlargement << "\n";
  EXPECT_EQ(reading.path, exact::ReadingPath::Tolerant);
  EXPECT_LE(errors, kMostErrors) << std::string(reading.text.begin(), reading.text.end());
  EXPECT_NEAR(reading.enlargement, testing::EnlargementOf(c.damage), kEnlargementSlack);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedScreens, ::testing::ValuesIn(DamageCases()), [](const auto& test) {
  return testing::DamageName(test.param.damage) + "_" + testing::ScriptFontName(test.param.font);
});

testing::TextStyle InkStyle() {
  testing::TextStyle style;
  style.shades = {0, kInk};
  style.spacing = 1;
  return style;
}

// What an emulator lays over a crisp enlargement without mixing colours.
enum class Look { Plain, NotWhole, Scanlines, LcdGrid, Doubled };

// Crisp pictures keep today's matching, colour for colour, and every character is sure:
// also when enlarged by a factor that is not whole, doubled by Scale2x, or seen through
// scanlines or an LCD grid, as these keep every colour exact.
struct CrispCase {
  std::string name;
  ScriptFont font;
  int enlargement = 1;
  bool gradient = false;
  Look look = Look::Plain;
};

Picture WithLook(const Picture& picture, Look look) {
  switch (look) {
    case Look::Plain: return picture;
    case Look::NotWhole: return testing::ScalePicture(picture, 2.37, testing::ScaleKernel::Nearest);
    case Look::Scanlines: return testing::LcdLook(picture, 3, testing::LcdPattern::Scanlines, 0.3);
    case Look::LcdGrid: return testing::LcdLook(picture, 4, testing::LcdPattern::Grid, 0.25);
    case Look::Doubled: return testing::Scale2x(picture);
  }
  return picture;
}

void PrintTo(const CrispCase& c, std::ostream* out) { *out << c.name; }

// With nothing selected a degraded picture has too many colours to search one by one; its
// blocks are found as ink standing out from the background and each is read on its own.
class DamagedWholeScreens : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedWholeScreens, FindAndReadEachBlock) {
  ASSERT_TRUE(testing::UnifontInstalled());
  const DamageCase& c = GetParam();
  const exact::ExactFontIndex& index = IndexFor(c.font);
  const auto screen = testing::MakeDamagedWholeScreen(index.Font(), c.font, c.damage);
  ASSERT_GT(screen.picture.width, 0);
  const exact::ExactScreen read = exact::ReadScreen(index, screen.picture);
  std::u16string text;
  for (const exact::ExactBlock& block : read.blocks) text += block.reading.text;
  const double errors = testing::CharacterErrorRate(text, screen.expected);
  RecordProperty("cer", std::to_string(errors));
  EXPECT_EQ(read.blocks.size(), 2u);
  EXPECT_LE(errors, kMostErrors) << std::string(text.begin(), text.end());
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedWholeScreens,
                         ::testing::Values(DamageCase{Damage::Smooth2, ScriptFont::Latin}, DamageCase{Damage::Smooth3, ScriptFont::Shaded},
                                           DamageCase{Damage::SmoothToFit, ScriptFont::Latin},
                                           DamageCase{Damage::Jpeg75, ScriptFont::Japanese},
                                           DamageCase{Damage::Nearest2Jpeg90, ScriptFont::Latin},
                                           DamageCase{Damage::SmoothShadow, ScriptFont::Latin},
                                           DamageCase{Damage::Smooth1_5, ScriptFont::Japanese}),
                         [](const auto& test) {
                           return testing::DamageName(test.param.damage) + "_" + testing::ScriptFontName(test.param.font);
                         });

class CrispScreens : public ::testing::TestWithParam<CrispCase> {};

TEST_P(CrispScreens, StayOnTheExactPath) {
  ASSERT_TRUE(testing::UnifontInstalled());
  const CrispCase& c = GetParam();
  const exact::ExactFontIndex& index = IndexFor(c.font);
  Picture picture(200, 40, kCream);
  if (c.gradient) testing::FillVerticalGradient(picture, PackColor(60, 60, 60), PackColor(0, 0, 0));
  testing::TextStyle style = InkStyle();
  if (c.font == ScriptFont::Shaded) style.shades = {0, PackColor(160, 160, 200), PackColor(96, 96, 160), 0xFFFFFF};
  testing::RenderText(picture, index.Font(), u"Crisp text 42", 6, 6, style);
  if (c.enlargement > 1) picture = testing::Enlarge(picture, c.enlargement);
  picture = WithLook(picture, c.look);
  const auto reading = exact::ReadExact(index, picture, exact::PixelRect{0, 0, picture.width - 1, picture.height - 1});
  EXPECT_EQ(reading.path, exact::ReadingPath::Exact);
  EXPECT_EQ(reading.text, u"Crisp text 42\r\n");
  for (const auto& character : reading.characters) EXPECT_EQ(character.confidence, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CrispScreens,
                         ::testing::Values(CrispCase{"Latin", ScriptFont::Latin}, CrispCase{"ShadedOnGradient", ScriptFont::Shaded, 1, true},
                                           CrispCase{"ShadedEnlargedThreeTimes", ScriptFont::Shaded, 3},
                                           CrispCase{"LatinEnlargedByNotWhole", ScriptFont::Latin, 1, false, Look::NotWhole},
                                           CrispCase{"ShadedEnlargedByNotWhole", ScriptFont::Shaded, 1, true, Look::NotWhole},
                                           CrispCase{"JapaneseThroughScanlines", ScriptFont::Japanese, 1, false, Look::Scanlines},
                                           CrispCase{"ShadedThroughScanlines", ScriptFont::Shaded, 1, false, Look::Scanlines},
                                           CrispCase{"LatinThroughLcdGrid", ScriptFont::Latin, 1, false, Look::LcdGrid},
                                           CrispCase{"JapaneseDoubledByScale2x", ScriptFont::Japanese, 1, false, Look::Doubled},
                                           CrispCase{"ShadedDoubledByScale2x", ScriptFont::Shaded, 1, false, Look::Doubled}),
                         [](const auto& test) { return test.param.name; });

// Ink that no glyph of the font draws comes out as one placeholder with no confidence,
// between glyphs that the smoothing leaves less than certain but still sure.
TEST(TolerantReading, UnknownInkIsOnePlaceholder) {
  ASSERT_TRUE(testing::UnifontInstalled());
  const DecodedFont drawFont = testing::MakeScriptFont(ScriptFont::Latin);
  const exact::ExactFontIndex readIndex = testing::IndexOf(testing::Decode(testing::UnifontBuilder(testing::FontKind::Proportional, u" Jabcdefghijklmnoprstuvwxyz")));
  Picture picture(120, 28, kCream);
  testing::RenderText(picture, drawFont, u"Jumping quickly", 6, 6, InkStyle());
  picture = testing::ResizeSmoothly(picture, picture.width * 5 / 2, picture.height * 5 / 2);
  const auto reading = exact::ReadExact(readIndex, picture, exact::PixelRect{0, 0, picture.width - 1, picture.height - 1});
  ASSERT_EQ(reading.path, exact::ReadingPath::Tolerant);
  EXPECT_EQ(reading.text, u"Jumping \uFFFDuickly\r\n");
  for (const auto& character : reading.characters) {
    if (character.kind == exact::ExactCharacter::Kind::Placeholder) {
      EXPECT_EQ(character.confidence, 0.0);
      EXPECT_FALSE(character.ink.empty());
    } else if (character.kind == exact::ExactCharacter::Kind::Glyph) {
      EXPECT_GE(character.confidence, 0.5) << static_cast<char>(character.text.front());
      EXPECT_LE(character.confidence, 1.0);
    }
  }
}

// Compression noise and smoothed blank areas hold no text; a reading never holds more
// characters than its ink could draw. Slivers of a degraded picture read without fault.
TEST(TolerantReading, NoiseAndSliversReadAsNothing) {
  ASSERT_TRUE(testing::UnifontInstalled());
  const exact::ExactFontIndex& index = IndexFor(ScriptFont::Latin);
  Picture specks(256, 64, kCream);
  for (int i = 0; i < 16; ++i) specks.Set(8 + i * 15, 10 + (i * 7) % 40, kInk);
  auto noisy = testing::JpegRoundTrip(testing::ResizeSmoothly(specks, 640, 160), 75);
  ASSERT_TRUE(noisy.ok()) << noisy.error();
  const Picture& picture = noisy.value();
  const auto reading = exact::ReadExact(index, picture, exact::PixelRect{0, 0, picture.width - 1, picture.height - 1});
  EXPECT_EQ(reading.path, exact::ReadingPath::Tolerant);
  EXPECT_TRUE(reading.characters.empty()) << reading.characters.size() << " characters";

  const auto screen = testing::MakeDamagedScreen(index.Font(), ScriptFont::Latin, Damage::Smooth2_5);
  for (const exact::PixelRect rect : {exact::PixelRect{10, 10, 10, 10}, exact::PixelRect{0, 20, screen.picture.width - 1, 20},
                                      exact::PixelRect{30, 0, 30, screen.picture.height - 1}, exact::PixelRect{-50, -50, 4, 4}}) {
    const auto sliver = exact::ReadExact(index, screen.picture, rect);
    EXPECT_LE(sliver.characters.size(), static_cast<std::size_t>(std::max(rect.Width(), rect.Height())));
  }
}

// A dark bar (a box's edge, a window frame) taken for ink is no text, though a full font
// has solid blocks of every size that tile it: solid rectangles are read only beside
// letters, one at a time.
TEST(TolerantReading, SolidBarIsNotARowOfBlocks) {
  ASSERT_TRUE(testing::UnifontInstalled());
  const exact::ExactFontIndex index =
      testing::IndexOf(testing::Decode(testing::UnifontBuilder(testing::FontKind::Proportional, u" abcdeghmnorstu\u2580\u2583\u2584\u2585\u2588\u258C\u2590")));
  Picture bar(200, 40, kCream);
  for (int y = 12; y < 28; ++y) {
    for (int x = 20; x < 180; ++x) bar.Set(x, y, kInk);
  }
  const Picture picture = testing::ResizeSmoothly(bar, 500, 100);
  const auto reading = exact::ReadExact(index, picture, exact::PixelRect{0, 0, picture.width - 1, picture.height - 1});
  int blocks = 0;
  for (char16_t c : reading.text) blocks += c >= 0x2580 && c <= 0x259F;
  EXPECT_LE(blocks, 1) << "read " << reading.text.size() << " characters";
}

}  // namespace
}  // namespace vireon
