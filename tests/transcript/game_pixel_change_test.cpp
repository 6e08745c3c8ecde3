#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "transcript/game_pixel_change.h"

namespace vireon {
namespace {

using reading::FrameLook;
using transcript::Change;
using transcript::GamePixelChange;
using transcript::Tolerance;

constexpr Color kCream = PackColor(248, 240, 208);
constexpr Color kInk = PackColor(24, 24, 24);
constexpr int kGameWidth = 64;
constexpr int kGameHeight = 32;

// A game picture of cream, enlarged `scale` times by blocks and shifted by `shift` picture
// pixels, with the game pixels `ink` says in ink.
Picture Enlarged(int scale, int shift, const std::function<bool(int, int)>& ink, int noise = 0) {
  Picture picture(kGameWidth * scale, kGameHeight * scale, kCream);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const int gameX = (x - shift + scale) / scale - 1, gameY = (y - shift + scale) / scale - 1;
      Color color = ink(gameX, gameY) ? kInk : kCream;
      // Coding noise: each channel moved by up to `noise`, differently on every pixel.
      const int offset = noise == 0 ? 0 : (x * 7 + y * 13) % (2 * noise + 1) - noise;
      const int red = std::clamp(static_cast<int>(color & 0xFF) + offset, 0, 255);
      const int green = std::clamp(static_cast<int>((color >> 8) & 0xFF) + offset, 0, 255);
      const int blue = std::clamp(static_cast<int>((color >> 16) & 0xFF) + offset, 0, 255);
      picture.Set(x, y, PackColor(red, green, blue));
    }
  }
  return picture;
}

bool Line(int x, int y) { return y >= 4 && y < 12 && x >= 4 && x < 40 && (x % 8) < 5; }
// The line with a full stop typed after it: two by two game pixels.
bool LineAndStop(int x, int y) { return Line(x, y) || (y >= 10 && y < 12 && x >= 42 && x < 44); }
bool HalfInk(int, int y) { return y < kGameHeight / 2; }

FrameLook LookAt(int scale, int shift) { return FrameLook{static_cast<double>(scale), shift + (scale - 1) / 2.0, shift + (scale - 1) / 2.0}; }

struct ChangeCase {
  std::string name;
  int scale;
  int shift;
  Tolerance tolerance;
  std::function<bool(int, int)> next;
  int noise;
  Change expected;
};

void PrintTo(const ChangeCase& changeCase, std::ostream* out) { *out << changeCase.name; }

class GamePixelChangeTest : public ::testing::TestWithParam<ChangeCase> {};

// The first frame is always new; the second is compared with it.
TEST_P(GamePixelChangeTest, TellsAChangeThatMattersFromCodingNoise) {
  const ChangeCase& changeCase = GetParam();
  const Picture first = Enlarged(changeCase.scale, changeCase.shift, Line);
  const Picture second = Enlarged(changeCase.scale, changeCase.shift, changeCase.next, changeCase.noise);
  const PixelRect area = PixelRect::Sized(0, 0, first.width, first.height);
  const FrameLook look = LookAt(changeCase.scale, changeCase.shift);
  GamePixelChange change;
  EXPECT_EQ(change.Compare(first, area, look, changeCase.tolerance), Change::Scene);
  EXPECT_EQ(change.Compare(second, area, look, changeCase.tolerance), changeCase.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, GamePixelChangeTest,
    ::testing::Values(ChangeCase{"CrispHeld", 1, 0, Tolerance::Exact, Line, 0, Change::None},
                      ChangeCase{"CrispOneStepEverywhere", 1, 0, Tolerance::Exact, Line, 1, Change::Scene},
                      ChangeCase{"LossyHeldWithNoise", 1, 0, Tolerance::CodingNoise, Line, 30, Change::None},
                      ChangeCase{"LossyHeldWithNoiseTwiceShifted", 2, 1, Tolerance::CodingNoise, Line, 30, Change::None},
                      ChangeCase{"FullStopTyped", 1, 0, Tolerance::CodingNoise, LineAndStop, 30, Change::Some},
                      ChangeCase{"FullStopTypedTwiceShifted", 2, 1, Tolerance::CodingNoise, LineAndStop, 30, Change::Some},
                      ChangeCase{"FullStopTypedThriceShifted", 3, 2, Tolerance::CodingNoise, LineAndStop, 30, Change::Some},
                      ChangeCase{"NewScene", 2, 0, Tolerance::CodingNoise, HalfInk, 0, Change::Scene}),
    [](const auto& test) { return test.param.name; });

// Noise is measured from the frame last kept, so a slow fade is seen once it adds up.
TEST(GamePixelChange, DriftAddsUpFromTheFrameKept) {
  GamePixelChange change;
  const FrameLook look = LookAt(1, 0);
  auto shaded = [](int level) {
    Picture picture(16, 16, PackColor(level, level, level));
    return picture;
  };
  const PixelRect area = PixelRect::Sized(0, 0, 16, 16);
  EXPECT_EQ(change.Compare(shaded(100), area, look, Tolerance::CodingNoise), Change::Scene);
  EXPECT_EQ(change.Compare(shaded(125), area, look, Tolerance::CodingNoise), Change::None);
  EXPECT_EQ(change.Compare(shaded(150), area, look, Tolerance::CodingNoise), Change::Scene);
  // Another area or another look is never compared with what was kept.
  EXPECT_EQ(change.Compare(shaded(150), PixelRect::Sized(0, 0, 8, 8), look, Tolerance::CodingNoise), Change::Scene);
  EXPECT_EQ(change.Compare(shaded(150), PixelRect::Sized(0, 0, 8, 8), LookAt(2, 0), Tolerance::CodingNoise), Change::Scene);
}

}  // namespace
}  // namespace vireon
