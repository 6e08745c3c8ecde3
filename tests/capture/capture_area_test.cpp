#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "capture/capture_area.h"

namespace vireon {
namespace {

struct CornerCase {
  const char* name;
  float anchorX, anchorY, releaseX, releaseY;
  CaptureArea expected;
};

void PrintTo(const CornerCase& c, std::ostream* out) { *out << c.name; }

class OrderCornersTest : public ::testing::TestWithParam<CornerCase> {};

TEST_P(OrderCornersTest, GivesTheAreaWhicheverWayTheDragWent) {
  const CornerCase& c = GetParam();
  EXPECT_EQ(OrderCorners(c.anchorX, c.anchorY, c.releaseX, c.releaseY), c.expected);
}

// Every direction of the same drag covers columns 10 to 12 and rows 20 to 24.
INSTANTIATE_TEST_SUITE_P(Drags, OrderCornersTest,
                         ::testing::Values(CornerCase{"DownRight", 10, 20, 13, 25, {10, 20, 3, 5}},
                                           CornerCase{"UpLeft", 13, 25, 10, 20, {10, 20, 3, 5}},
                                           CornerCase{"DownLeft", 13, 20, 10, 25, {10, 20, 3, 5}},
                                           CornerCase{"UpRight", 10, 25, 13, 20, {10, 20, 3, 5}},
                                           CornerCase{"OnePixel", 10, 20, 11, 21, {10, 20, 1, 1}},
                                           CornerCase{"Click", 10, 20, 10, 20, {10, 20, 0, 0}},
                                           CornerCase{"Horizontal", 40, 20, 10, 20, {10, 20, 30, 0}},
                                           CornerCase{"Vertical", 10, 20, 10, 90, {10, 20, 0, 70}},
                                           CornerCase{"FromTheOrigin", 0, 0, 5, 7, {0, 0, 5, 7}},
                                           CornerCase{"HalfPixelsRoundToEven", 10.5F, 20, 13.5F, 25, {10, 20, 4, 5}}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(CaptureAreaTest, IsEmptyWhenEitherSideIsZero) {
  EXPECT_TRUE((CaptureArea{10, 20, 0, 0}.IsEmpty()));
  EXPECT_TRUE((CaptureArea{10, 20, 30, 0}.IsEmpty()));
  EXPECT_TRUE((CaptureArea{10, 20, 0, 70}.IsEmpty()));
  EXPECT_FALSE((CaptureArea{10, 20, 1, 1}.IsEmpty()));
}

TEST(CaptureAreaTest, RunCornerIsTheLastPastedColumnAndRow) {
  const CaptureArea area{10, 20, 3, 5};
  EXPECT_EQ(area.RunCornerX(), 2.0F);
  EXPECT_EQ(area.RunCornerY(), 4.0F);
  const CaptureArea onePixel{10, 20, 1, 1};
  EXPECT_EQ(onePixel.RunCornerX(), 0.0F);
  EXPECT_EQ(onePixel.RunCornerY(), 0.0F);
}

}  // namespace
}  // namespace vireon
