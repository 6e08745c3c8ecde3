#include <gtest/gtest.h>

#include <vector>

#include "platform/memory_surface.h"

namespace vireon {
namespace {

constexpr Color kBackground = 0x123456;

// A 3 x 2 picture with a distinct colour per pixel: 10 * x + y + 1.
Picture SmallPicture() {
  Picture picture(3, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) picture.Set(x, y, 10 * x + y + 1);
  }
  return picture;
}

TEST(MemorySurfaceTest, ReadsOutsideTheAreaAsMinusOne) {
  MemorySurface surface(4, 3, kBackground);
  const struct {
    int x, y;
  } outside[] = {{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {4, 3}, {-2147483647, 5}};
  for (const auto& point : outside) EXPECT_EQ(surface.ReadPixel(point.x, point.y), kOutside) << point.x << "," << point.y;
  EXPECT_EQ(surface.ReadPixel(3, 2), kBackground);
}

TEST(MemorySurfaceTest, DrawingLayerShowsUntilClearThenPictureReturns) {
  MemorySurface surface(4, 3, kBackground);
  surface.SetPicture(SmallPicture());
  surface.SetPixel(1, 1, 0x7FFFFF);
  surface.SetPixel(3, 2, 0x800000);  // beyond the picture, on the background
  surface.SetPixel(4, 0, 0x111111);  // outside: changes nothing
  EXPECT_EQ(surface.ReadPixel(1, 1), 0x7FFFFF);
  EXPECT_EQ(surface.ReadPixel(3, 2), 0x800000);
  EXPECT_EQ(surface.ReadPixel(4, 0), kOutside);
  EXPECT_EQ(surface.MarkedCount(), 2u);

  surface.Clear();
  EXPECT_EQ(surface.ReadPixel(1, 1), 12);
  EXPECT_EQ(surface.ReadPixel(3, 2), kBackground);
  EXPECT_EQ(surface.MarkedCount(), 0u);
}

TEST(MemorySurfaceTest, PictureIsCutToTheAreaAndRemovingItShowsTheBackground) {
  MemorySurface surface(2, 3, kBackground);
  surface.SetPicture(SmallPicture());
  EXPECT_EQ(surface.ReadPixel(1, 0), 11);
  EXPECT_EQ(surface.ReadPixel(1, 2), kBackground);  // the picture has two rows
  EXPECT_EQ(surface.ReadPixel(2, 0), kOutside);     // the picture's third column is cut off

  surface.SetPixel(0, 0, 5);
  surface.SetPicture(std::nullopt);
  EXPECT_FALSE(surface.HasPicture());
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 2; ++x) EXPECT_EQ(surface.ReadPixel(x, y), kBackground);
  }
}

TEST(MemorySurfaceTest, PictureWithFewerPixelsThanItsSizeDoesNotReadPastThem) {
  MemorySurface surface(3, 3, kBackground);
  Picture broken = SmallPicture();
  broken.height = 5;  // claims rows it does not hold
  surface.SetPicture(broken);
  EXPECT_EQ(surface.ReadPixel(2, 1), 22);
  EXPECT_EQ(surface.ReadPixel(2, 2), kBackground);
}

TEST(MemorySurfaceTest, ReadSpanAgreesWithReadPixelAcrossEveryEdge) {
  MemorySurface surface(4, 3, kBackground);
  surface.SetPicture(SmallPicture());
  surface.SetPixel(2, 1, 0x7FFFFF);
  for (int y = -1; y <= 3; ++y) {
    for (int x = -3; x <= 4; ++x) {
      std::vector<Color> span(4);
      surface.ReadSpan(x, y, span);
      for (int i = 0; i < 4; ++i) EXPECT_EQ(span[i], surface.ReadPixel(x + i, y)) << x + i << "," << y;
    }
  }
  // The default of the interface, which a window surface may keep, follows the same rule.
  std::vector<Color> span(6);
  surface.PictureSurface::ReadSpan(-1, 1, span);
  EXPECT_EQ(span, (std::vector<Color>{kOutside, 2, 12, 0x7FFFFF, kBackground, kOutside}));
}

TEST(MemorySurfaceTest, ImageHoldsPictureAndDrawingLayerTogether) {
  MemorySurface surface(3, 2, kBackground);
  surface.SetPicture(SmallPicture());
  surface.SetPixel(0, 1, 99);
  const Picture image = surface.Image();
  ASSERT_EQ(image.width, 3);
  ASSERT_EQ(image.height, 2);
  EXPECT_EQ(image.At(0, 1), 99);
  EXPECT_EQ(image.At(2, 1), 22);
}

TEST(MemorySurfaceTest, PaintPictureDrawsTheSourceAreaIntoTheDrawingLayer) {
  MemorySurface surface(4, 4, kBackground);
  surface.PaintPicture(SmallPicture(), 1, 1, 2, 2, 1, 0);
  EXPECT_EQ(surface.ReadPixel(1, 1), 11);
  EXPECT_EQ(surface.ReadPixel(2, 2), 22);
  EXPECT_EQ(surface.ReadPixel(0, 0), kBackground);
  surface.Clear();
  EXPECT_EQ(surface.ReadPixel(1, 1), kBackground);
}

}  // namespace
}  // namespace vireon
