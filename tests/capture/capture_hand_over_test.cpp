#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "capture/capture_hand_over.h"
#include "tests/capture/recording_hand_over.h"

namespace vireon {
namespace {

using testing::NumberedPicture;
using testing::RecordingHandOver;

constexpr int kMainWidth = 40;
constexpr int kMainHeight = 30;
constexpr Color kBackground = 0x00C0C0C0;

struct Drag {
  const char* name;
  float fromX, fromY, toX, toY;
};

void PrintTo(const Drag& drag, std::ostream* out) { *out << drag.name; }

class HandOverTest : public ::testing::Test {
 protected:
  Picture screen = NumberedPicture(64, 48);
  RecordingHandOver main{kMainWidth, kMainHeight, kBackground};

  CaptureArea Release(const Drag& drag, int button = 1, int shift = 0) {
    return HandOverCapturedArea(screen, drag.fromX, drag.fromY, button, shift, drag.toX, drag.toY, main);
  }
};

class AreaDragTest : public HandOverTest, public ::testing::WithParamInterface<Drag> {};

TEST_P(AreaDragTest, StepsComeInTheirOrder) {
  Release(GetParam(), 2, 1);
  const std::vector<std::string> expected{
      "hide lines",
      "remove picture",
      "hide hint",
      "paint 3x5 from 10,20 at 0,0",
      "set picture 40x30",
      "anchor 0,0",
      "run button 2 shift 1 at 2,4",
  };
  EXPECT_EQ(main.log, expected);
}

TEST_P(AreaDragTest, PastesColumnsTenToTwelveAndRowsTwentyToTwentyFourAsThePicture) {
  Release(GetParam());
  const MemorySurface& area = main.Area();
  ASSERT_TRUE(area.HasPicture());
  // The pasted pixels belong to the picture, not to the drawing layer that each run clears.
  EXPECT_EQ(area.MarkedCount(), 0U);
  for (int y = 0; y < kMainHeight; ++y) {
    for (int x = 0; x < kMainWidth; ++x) {
      const Color expected = (x < 3 && y < 5) ? screen.At(10 + x, 20 + y) : kBackground;
      ASSERT_EQ(area.ReadPixel(x, y), expected) << "at " << x << "," << y;
    }
  }
  // The run already sees them.
  ASSERT_TRUE(main.shownAtRun.has_value());
  EXPECT_EQ(main.shownAtRun->pixels, area.Image().pixels);
}

INSTANTIATE_TEST_SUITE_P(BothWays, AreaDragTest,
                         ::testing::Values(Drag{"DownRight", 10, 20, 13, 25}, Drag{"UpLeft", 13, 25, 10, 20},
                                           Drag{"UpRight", 10, 25, 13, 20}),
                         [](const auto& row) { return std::string(row.param.name); });

class EmptyDragTest : public HandOverTest, public ::testing::WithParamInterface<Drag> {};

TEST_P(EmptyDragTest, EmptiesTheScreenshotAreaAndStartsNoRun) {
  const CaptureArea area = Release(GetParam());
  EXPECT_TRUE(area.IsEmpty());
  const std::vector<std::string> expected{"hide lines", "remove picture", "hide hint"};
  EXPECT_EQ(main.log, expected);
  EXPECT_FALSE(main.Area().HasPicture());
  EXPECT_EQ(main.Area().ReadPixel(0, 0), kBackground);
  EXPECT_FALSE(main.shownAtRun.has_value());
}

INSTANTIATE_TEST_SUITE_P(NoPixels, EmptyDragTest,
                         ::testing::Values(Drag{"Click", 10, 20, 10, 20}, Drag{"Horizontal", 10, 20, 30, 20},
                                           Drag{"Vertical", 10, 20, 10, 40}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(HandOverTest, OnePixelDragPastesOnePixelAndRunsOnTheOrigin) {
  Release(Drag{"", 10, 20, 11, 21});
  EXPECT_EQ(main.log.back(), "run button 1 shift 0 at 0,0");
  EXPECT_EQ(main.Area().ReadPixel(0, 0), screen.At(10, 20));
  EXPECT_EQ(main.Area().ReadPixel(1, 0), kBackground);
  EXPECT_EQ(main.Area().ReadPixel(0, 1), kBackground);
}

TEST_F(HandOverTest, AreaLargerThanTheScreenshotAreaIsCutButTheRunGetsItsWholeCorner) {
  Release(Drag{"", 5, 2, 60, 45});
  EXPECT_EQ(main.log.back(), "run button 1 shift 0 at 54,42");
  EXPECT_EQ(main.Area().Image().width, kMainWidth);
  EXPECT_EQ(main.Area().ReadPixel(kMainWidth - 1, kMainHeight - 1), screen.At(5 + kMainWidth - 1, 2 + kMainHeight - 1));
}

// "Capture Again": the same area of a fresh screen, read with the selection as it stands.
TEST_F(HandOverTest, RepeatPastesTheAreaOfTheNewScreenAndReadsWithoutMovingTheSelection) {
  Release(Drag{"", 10, 20, 13, 25});
  main.log.clear();
  Picture later = NumberedPicture(64, 48);
  for (Color& pixel : later.pixels) pixel ^= 0x00FF00;

  RepeatCapturedArea(later, CaptureArea{10, 20, 3, 5}, main);

  const std::vector<std::string> expected{
      "remove picture",
      "paint 3x5 from 10,20 at 0,0",
      "set picture 40x30",
      "hide hint",
      "repeat reading",
  };
  EXPECT_EQ(main.log, expected);
  ASSERT_TRUE(main.shownAtRun.has_value());
  EXPECT_EQ(main.shownAtRun->At(2, 4), later.At(12, 24));
  EXPECT_EQ(main.shownAtRun->At(3, 4), kBackground);
  EXPECT_EQ(main.Area().MarkedCount(), 0U);
}

}  // namespace
}  // namespace vireon
