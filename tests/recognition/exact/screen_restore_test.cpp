// A smoothed screen given back as the game drew it, and refused when it was not made by
// a smoothing enlargement of exactly its box.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/pixel_rect.h"
#include "recognition/exact/exact_screen_restore.h"
#include "tests/recognition/exact/exact_fixtures.h"
#include "tests/support/degrade_picture.h"
#include "tests/support/draw_scene.h"
#include "tests/support/render_text.h"
#include "tests/support/scale_picture.h"
#include "tests/support/unifont_check.h"

namespace vireon {
namespace {

using testing::ScaleKernel;

constexpr Color kTextColor = PackColor(248, 248, 248);

// Tiles, a sky, a box and one-pixel strokes of text: what a game screen holds.
const Picture& Screen() {
  static const Picture screen = [] {
    const DecodedFont font = testing::Decode(testing::UnifontBuilder(testing::FontKind::Proportional, testing::kPrintableAscii));
    Picture made(256, 192);
    testing::DrawSky(made, {0, 0, 256, 96});
    testing::DrawTiles(made, {0, 96, 256, 96});
    testing::DrawBox(made, {16, 120, 224, 56}, testing::FrameStyle::Flat, {});
    testing::TextStyle style;
    style.shades = {0, kTextColor};
    style.spacing = 1;
    testing::RenderText(made, font, u"Where is the old well?\nPast the bridge.", 26, 128, style);
    testing::RenderText(made, font, u"Gold 1200", 12, 12, style);
    return made;
  }();
  return screen;
}

// Pixels inside `area` that differ, and pixels anywhere that are text in one picture only.
int Differing(const Picture& a, const Picture& b, const PixelRect& area) {
  int differing = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const bool inside = x >= area.left && x <= area.right && y >= area.top && y <= area.bottom;
      const bool text = (a.At(x, y) == kTextColor) != (b.At(x, y) == kTextColor);
      differing += (inside && a.At(x, y) != b.At(x, y)) || text ? 1 : 0;
    }
  }
  return differing;
}

struct RestoreCase {
  std::string name;
  double scale;
};

void PrintTo(const RestoreCase& c, std::ostream* out) { *out << c.name; }

class SmoothedScreens : public ::testing::TestWithParam<RestoreCase> {};

// The text's strokes and the dialogue box come back pixel for pixel. (The sky's steps of a
// level or two are taken as one colour: they are rounded apart as a smoothed colour is.)
TEST_P(SmoothedScreens, GivenBackAsDrawn) {
  ASSERT_TRUE(testing::UnifontInstalled());
  const Picture smoothed = testing::ScalePicture(Screen(), GetParam().scale, ScaleKernel::Bilinear);
  const std::optional<Picture> restored = exact::RestoreSmoothedScreen(smoothed, 256, 192);
  ASSERT_TRUE(restored.has_value());
  ASSERT_EQ(restored->width, 256);
  ASSERT_EQ(restored->height, 192);
  EXPECT_EQ(Differing(*restored, Screen(), PixelRect{16, 120, 239, 175}), 0);
}

INSTANTIATE_TEST_SUITE_P(Enlargements, SmoothedScreens,
                         ::testing::Values(RestoreCase{"OneAndAHalf", 1.5}, RestoreCase{"Double", 2.0}, RestoreCase{"WindowFit", 2.37},
                                           RestoreCase{"Triple", 3.0}),
                         [](const auto& test) { return test.param.name; });

// What no bilinear enlargement of exactly this box made is left to the tolerant reading.
TEST(SmoothedScreens, RefusedWhenNotASmoothingOfTheBox) {
  ASSERT_TRUE(testing::UnifontInstalled());
  const Picture smoothed = testing::ScalePicture(Screen(), 1.5, ScaleKernel::Bilinear);
  Picture shifted(smoothed.width - 2, smoothed.height);
  for (int y = 0; y < shifted.height; ++y) {
    for (int x = 0; x < shifted.width; ++x) shifted.Set(x, y, smoothed.At(x + 2, y));
  }
  EXPECT_FALSE(exact::RestoreSmoothedScreen(shifted, 256, 192).has_value()) << "a box two pixels off";
  EXPECT_FALSE(exact::RestoreSmoothedScreen(testing::ScalePicture(Screen(), 1.5, ScaleKernel::Lanczos), 256, 192).has_value())
      << "another scaler";
  const Result<Picture> lossy = testing::JpegRoundTrip(smoothed, 75);
  ASSERT_TRUE(lossy.ok());
  EXPECT_FALSE(exact::RestoreSmoothedScreen(lossy.value(), 256, 192).has_value()) << "JPEG";
  EXPECT_FALSE(exact::RestoreSmoothedScreen(Screen(), 384, 288).has_value()) << "smaller than the game's screen";
  EXPECT_FALSE(exact::RestoreSmoothedScreen(Picture(), 256, 192).has_value()) << "empty";
}

}  // namespace
}  // namespace vireon
