// A reading's budget: where it is spent the reading ends with what it found, says why,
// and stops at the same place whatever the machine.
#include <gtest/gtest.h>

#include <string>

#include "recognition/exact/exact_blocks.h"
#include "recognition/exact/exact_reader.h"
#include "tests/recognition/exact/exact_fixtures.h"
#include "tests/support/degrade_picture.h"
#include "tests/support/render_text.h"
#include "tests/support/unifont_check.h"

namespace vireon {
namespace {

using exact::BudgetLimits;
using exact::BudgetStop;
using exact::PixelRect;

constexpr std::u16string_view kText = u"Welcome to the village!\nThe well is old.\nGold 1280 G";

struct Scene {
  exact::ExactFontIndex index;
  Picture picture;
  PixelRect text;
};

Scene Crisp() {
  const DecodedFont font = testing::Decode(testing::UnifontBuilder(testing::FontKind::Monospaced, testing::kPrintableAscii));
  Picture picture(256, 96, PackColor(24, 32, 104));
  testing::TextStyle style;
  style.shades = {0, PackColor(248, 248, 248)};
  style.rule = testing::PenRule::FixedPitch;
  style.spacing = 8;
  testing::RenderText(picture, font, kText, 8, 8, style);
  return {testing::IndexOf(font), std::move(picture), {4, 4, 251, 70}};
}

BudgetLimits Units(std::int64_t units) { return {units, BudgetLimits::kCandidateBytes}; }

TEST(ExactBudget, DefaultBudgetReadsAWholeScreenInFull) {
  ASSERT_TRUE(testing::UnifontInstalled());
  const Scene scene = Crisp();
  const exact::ExactReading selection = exact::ReadExact(scene.index, scene.picture, scene.text);
  EXPECT_EQ(selection.stopped, BudgetStop::None);
  EXPECT_EQ(selection.text, u"Welcome to the village!\r\nThe well is old.\r\nGold 1280 G\r\n");
  EXPECT_GT(selection.work, 0);
  const exact::ExactScreen whole = exact::ReadScreen(scene.index, scene.picture);
  EXPECT_EQ(whole.stopped, BudgetStop::None);
  EXPECT_EQ(whole.text, selection.text);
}

TEST(ExactBudget, ASpentBudgetKeepsTheLinesReadAndSaysSo) {
  ASSERT_TRUE(testing::UnifontInstalled());
  const Scene scene = Crisp();
  const std::int64_t full = exact::ReadExact(scene.index, scene.picture, scene.text).work;
  // Budgets from nothing to just short of the whole reading: each stops, none reads more
  // than the whole, and what is read is a beginning of the text.
  for (const std::int64_t units : {std::int64_t{0}, full / 10, full / 2, full - 1}) {
    exact::ExactOptions options;
    options.limits = Units(units);
    const exact::ExactReading reading = exact::ReadExact(scene.index, scene.picture, scene.text, options);
    EXPECT_EQ(reading.stopped, BudgetStop::Time) << units << " units";
    if (units >= full / 2) {
      EXPECT_FALSE(reading.text.empty()) << units << " units";
    }
    const std::u16string expected = u"Welcome to the village!\r\nThe well is old.\r\nGold 1280 G\r\n";
    EXPECT_EQ(expected.substr(0, reading.text.size()), reading.text) << units << " units";
  }
  exact::ExactOptions enough;
  enough.limits = Units(full);
  EXPECT_EQ(exact::ReadExact(scene.index, scene.picture, scene.text, enough).stopped, BudgetStop::None);
}

TEST(ExactBudget, StopsAtTheSamePlaceEveryTime) {
  ASSERT_TRUE(testing::UnifontInstalled());
  const Scene scene = Crisp();
  exact::ExactOptions options;
  options.limits = Units(exact::ReadScreen(scene.index, scene.picture).work / 2);
  const exact::ExactScreen first = exact::ReadScreen(scene.index, scene.picture, options);
  const exact::ExactScreen second = exact::ReadScreen(scene.index, scene.picture, options);
  EXPECT_EQ(first.stopped, BudgetStop::Time);
  EXPECT_EQ(first.text, second.text);
  EXPECT_EQ(first.work, second.work);
}

TEST(ExactBudget, CandidatesBeyondTheMemoryLimitStopTheReading) {
  ASSERT_TRUE(testing::UnifontInstalled());
  const Scene scene = Crisp();
  exact::ExactOptions options;
  options.limits = BudgetLimits{BudgetLimits::ForArea(0).workUnits, 64};
  EXPECT_EQ(exact::ReadExact(scene.index, scene.picture, scene.text, options).stopped, BudgetStop::Memory);
  EXPECT_EQ(exact::ReadScreen(scene.index, scene.picture, options).stopped, BudgetStop::Memory);
}

TEST(ExactBudget, TheTolerantReadingHasTheSameBudget) {
  ASSERT_TRUE(testing::UnifontInstalled());
  const Scene scene = Crisp();
  const Picture smooth = testing::ResizeSmoothly(scene.picture, scene.picture.width * 5 / 2, scene.picture.height * 5 / 2);
  const PixelRect rect{10, 10, smooth.width - 11, 175};
  const exact::ExactReading full = exact::ReadExact(scene.index, smooth, rect);
  ASSERT_EQ(full.path, exact::ReadingPath::Tolerant);
  EXPECT_EQ(full.stopped, BudgetStop::None);
  exact::ExactOptions options;
  options.limits = Units(full.work / 3);
  const exact::ExactReading cut = exact::ReadExact(scene.index, smooth, rect, options);
  EXPECT_EQ(cut.stopped, BudgetStop::Time);
  EXPECT_LE(cut.text.size(), full.text.size());
}

}  // namespace
}  // namespace vireon
