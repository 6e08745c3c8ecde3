#include "workbench/core/auto_optimize.h"

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "tests/workbench/core/fake_workbench.h"

namespace vireon {
namespace {

TEST(ResultThresholdTest, WholeCellsDividedByTheLevel) {
  struct Case {
    SearchSize size;
    std::uint8_t cellWidth;
    std::uint8_t cellHeight;
    std::int16_t level;
    std::optional<double> threshold;
  };
  const Case cases[] = {
      {{100, 30}, 12, 16, 1, 8.0},       // 8 x 1 cells
      {{100, 30}, 12, 16, 2, 4.0},
      {{100, 30}, 12, 16, 3, 8.0 / 3},
      {{100, 30}, 12, 16, 4, 2.0},
      {{95.5f, 31.9f}, 12, 16, 1, 7.0},  // partial cells do not count
      {{0, 30}, 12, 16, 1, 0.0},
      {{100, 0}, 12, 16, 1, 0.0},
      {{100, 30}, 0, 16, 1, std::nullopt},
      {{100, 30}, 12, 0, 1, std::nullopt},
      {{0, 0}, 0, 0, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size.width) + " x " + std::to_string(c.size.height) + ", level " +
                 std::to_string(c.level));
    const std::optional<double> threshold = ResultThreshold(c.size, c.cellWidth, c.cellHeight, c.level);
    ASSERT_EQ(threshold.has_value(), c.threshold.has_value());
    if (threshold) {
      EXPECT_DOUBLE_EQ(*threshold, *c.threshold);
    }
  }
}

// Width 100, height 30 and cells of 12 x 16: the shortest text that counts at each level.
TEST(ResultThresholdTest, TextMustBeStrictlyLongerThanTheThreshold) {
  const std::pair<std::int16_t, std::size_t> shortest[] = {{1, 9}, {2, 5}, {3, 3}, {4, 3}};
  for (const auto& [level, length] : shortest) {
    SCOPED_TRACE(level);
    const std::optional<double> threshold = ResultThreshold({100, 30}, 12, 16, level);
    EXPECT_TRUE(IsResult(length, threshold));
    EXPECT_FALSE(IsResult(length - 1, threshold));
  }
  EXPECT_FALSE(IsResult(8, 8.0)) << "as long as the threshold is not enough";
  EXPECT_TRUE(IsResult(1, 0.0));
  EXPECT_FALSE(IsResult(0, 0.0)) << "an empty text is never a result";
  EXPECT_FALSE(IsResult(1000, std::nullopt));
}

TEST(SearchSizeTest, EitherCornerMayComeFirst) {
  const float corners[][4] = {{10, 10, 110, 40}, {110, 40, 10, 10}, {110, 10, 10, 40}, {10, 40, 110, 10}};
  for (const auto& c : corners) {
    const SearchSize size = SearchSizeBetween(c[0], c[1], c[2], c[3]);
    EXPECT_EQ(size.width, 100);
    EXPECT_EQ(size.height, 30);
  }
}

using Trial = std::tuple<std::int32_t, std::int32_t, std::int16_t, bool>;  // gap, count, thickness, reversed

class AutoOptimizeTest : public ::testing::Test {
 protected:
  static constexpr float kAnchorX = 10;
  static constexpr float kAnchorY = 10;

  // Anchor (10, 10) and last corner (110, 40): 100 x 30 pixels, 8 cells of 12 x 16.
  AutoOptimizeTest() {
    SetCell(12, 16);
    session_.lastCornerX = 110;
    session_.lastCornerY = 40;
  }

  // Only the font's cell size counts here.
  void SetCell(std::uint8_t width, std::uint8_t height) {
    cell_ = CellSize{width, height};
  }

  OptimizeOutcome Run(Accuracy accuracy) {
    return RunAutoOptimize(menus_, fake_.Output(), fake_, accuracy, kAnchorX, kAnchorY, cell_);
  }

  std::vector<Trial> Trials() const {
    std::vector<Trial> trials;
    for (const testing::Effect& effect : fake_.effects) {
      if (effect.what != "trial") continue;
      trials.emplace_back(effect.settings.colorGap, effect.settings.colorCount, effect.settings.thickness,
                          effect.reversed);
    }
    return trials;
  }

  std::vector<std::string> Dialogs() const { return fake_.Only({"progress", "close", "ask", "message"}); }

  // The text is long enough for a level 1 result only for this combination.
  void ResultOnlyAt(Trial wanted) {
    fake_.textForRun = [wanted](const RecognitionSettings& s, bool reversed) {
      return Trial{s.colorGap, s.colorCount, s.thickness, reversed} == wanted ? std::u16string(9, u'x')
                                                                               : std::u16string();
    };
  }

  ReadingChoices session_;
  CellSize cell_;
  testing::FakeWorkbench fake_{session_};
  SettingsMenus menus_{session_, fake_, fake_};
};

const std::string kProgress = "progress " + std::string(kAnalyzingLabel);
const std::string kPatience = "progress " + std::string(kPatienceLabel);
const std::string kAskResult = "ask result: " + std::string(kResultQuestion);
const std::string kAskLower = "ask lower: " + std::string(kLowerAccuracyQuestion);
const std::string kNothing = "message: " + std::string(kNothingFoundMessage);

TEST_F(AutoOptimizeTest, FruitlessSearchWalksEveryPassInOrderThenGivesUp) {
  EXPECT_EQ(Run(Accuracy::High), OptimizeOutcome::NothingFound);

  std::vector<Trial> onePass;
  for (int gap = 0; gap <= 3; ++gap) {
    for (int count = 0; count <= 4; ++count) {
      for (int thickness = 1; thickness <= 2; ++thickness) {
        for (bool reversed : {false, true}) {
          onePass.emplace_back(gap * 500000, count, static_cast<std::int16_t>(-thickness), reversed);
        }
      }
    }
  }
  const std::vector<Trial> trials = Trials();
  ASSERT_EQ(trials.size(), 4 * onePass.size());
  for (std::size_t pass = 0; pass < 4; ++pass) {
    EXPECT_TRUE(std::equal(onePass.begin(), onePass.end(), trials.begin() + static_cast<long>(pass * 80)));
  }

  EXPECT_EQ(fake_.Count("run"), 4u * 144);
  EXPECT_EQ(fake_.Count("run 110,40"), 4u * 144) << "every run covers the same rectangle";
  EXPECT_EQ(fake_.Count("write"), 4u * 144);
  EXPECT_EQ(fake_.Count("write ColGap"), 4u * 4);
  EXPECT_EQ(fake_.Count("write Colors"), 4u * 20);
  EXPECT_EQ(fake_.Count("write Thickness"), 4u * 40);
  EXPECT_EQ(fake_.Count("write RevColChk"), 4u * 80);

  // Each handler runs then writes; each trial sets the check mark, writes, then runs.
  const std::vector<std::string> start = fake_.Only({"run", "write", "rev"});
  EXPECT_EQ(std::vector<std::string>(start.begin(), start.begin() + 14),
            (std::vector<std::string>{"run 110,40", "write ColGap=0", "run 110,40", "write Colors=0", "run 110,40",
                                      "write Thickness=-1", "rev off", "write RevColChk=False", "run 110,40",
                                      "rev on", "write RevColChk=True", "run 110,40", "run 110,40",
                                      "write Thickness=-2"}));

  EXPECT_EQ(Dialogs(), (std::vector<std::string>{kProgress, kAskLower, kAskLower, kAskLower, "close", kNothing}));
  EXPECT_EQ(session_.settings.colorGap, 1500000);
  EXPECT_EQ(session_.settings.colorCount, 4);
  EXPECT_EQ(session_.settings.thickness, -2);
  EXPECT_TRUE(fake_.IsReversedChecked());
  EXPECT_EQ(fake_.stored["General/ColGap"], "1500000");
  EXPECT_EQ(fake_.stored["General/Colors"], "4");
  EXPECT_EQ(fake_.stored["General/Thickness"], "-2");
  EXPECT_EQ(fake_.stored["General/RevColChk"], "True");
}

TEST_F(AutoOptimizeTest, NoAtAResultLeavesThatTrialInForce) {
  const Trial wanted{500000, 2, -1, true};
  ResultOnlyAt(wanted);
  fake_.resultAnswer = Answer::No;

  EXPECT_EQ(Run(Accuracy::High), OptimizeOutcome::StoppedAtResult);

  EXPECT_EQ(Trials().size(), 30u);
  EXPECT_EQ(Trials().back(), wanted);
  EXPECT_EQ(Dialogs(), (std::vector<std::string>{kProgress, kAskResult, "close"}));
  EXPECT_EQ(fake_.Output().Text(), std::u16string(9, u'x'));
  EXPECT_EQ(fake_.stored["General/ColGap"], "500000");
  EXPECT_EQ(fake_.stored["General/Colors"], "2");
  EXPECT_EQ(fake_.stored["General/Thickness"], "-1");
  EXPECT_EQ(fake_.stored["General/RevColChk"], "True");
}

TEST_F(AutoOptimizeTest, YesAtAResultShowsPatienceAndGoesOn) {
  fake_.textForRun = [](const RecognitionSettings& s, bool) {
    return s.colorCount == 1 ? std::u16string(9, u'x') : std::u16string();
  };
  std::size_t asked = 0;
  EXPECT_EQ(Run(Accuracy::High), OptimizeOutcome::NothingFound);
  asked = fake_.Count("ask result");

  EXPECT_EQ(asked, 4u * 4 * 4) << "four trials at count 1 in each gap, four passes";
  const std::vector<std::string> dialogs = Dialogs();
  ASSERT_GE(dialogs.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(dialogs.begin(), dialogs.begin() + 3),
            (std::vector<std::string>{kProgress, kAskResult, kPatience}));
  EXPECT_EQ(dialogs.back(), kNothing);
  EXPECT_EQ(fake_.Count("close"), 1u);
}

TEST_F(AutoOptimizeTest, LowAccuracyOffersOneMorePassThenGivesUp) {
  // Two characters: not more than 8 / 3 at level 3, nor more than 8 / 4 at level 4.
  fake_.textForRun = [](const RecognitionSettings&, bool) { return std::u16string(u"ab"); };

  EXPECT_EQ(Run(Accuracy::Low), OptimizeOutcome::NothingFound);

  EXPECT_EQ(Trials().size(), 160u);
  EXPECT_EQ(fake_.Count("run"), 2u * 144);
  EXPECT_EQ(Dialogs(), (std::vector<std::string>{kProgress, kAskLower, "close", kNothing}));
}

TEST_F(AutoOptimizeTest, NoToLowerAccuracyEndsAfterOnePass) {
  fake_.lowerAccuracyAnswer = Answer::No;

  EXPECT_EQ(Run(Accuracy::Normal), OptimizeOutcome::DeclinedLowerAccuracy);

  EXPECT_EQ(Trials().size(), 80u);
  EXPECT_EQ(Dialogs(), (std::vector<std::string>{kProgress, kAskLower, "close"}));
  EXPECT_EQ(fake_.stored["General/RevColChk"], "True");
}

// A rectangle of no width holds no whole cell: any text at all is a result, line breaks
// included, and an empty text still is not.
TEST_F(AutoOptimizeTest, ZeroWidthMakesAnyTextAResult) {
  const std::pair<std::u16string, std::size_t> cases[] = {{u"\r\n", 1}, {u"", 320}};
  for (const auto& [text, trials] : cases) {
    SCOPED_TRACE(trials);
    fake_.effects.clear();
    session_.lastCornerX = kAnchorX;
    // Clang 14, which builds the sanitizer run, cannot capture a structured binding itself.
    fake_.textForRun = [expected = text](const RecognitionSettings&, bool) { return expected; };
    fake_.resultAnswer = Answer::No;

    Run(Accuracy::High);

    EXPECT_EQ(Trials().size(), trials);
  }
}

TEST_F(AutoOptimizeTest, ZeroCellIsNeverAResult) {
  const std::pair<std::uint8_t, std::uint8_t> cells[] = {{0, 16}, {12, 0}, {0, 0}};
  for (const auto& [width, height] : cells) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    fake_.effects.clear();
    SetCell(width, height);
    fake_.textForRun = [](const RecognitionSettings&, bool) { return std::u16string(500, u'x'); };

    EXPECT_EQ(Run(Accuracy::High), OptimizeOutcome::NothingFound);

    EXPECT_EQ(fake_.Count("ask result"), 0u);
    EXPECT_EQ(Trials().size(), 320u);
  }
}

}  // namespace
}  // namespace vireon
