#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include "recognition/classic/color_census.h"
#include "tests/support/draw_text.h"
#include "platform/memory_surface.h"

namespace vireon {
namespace {

constexpr Color kMax = std::numeric_limits<Color>::max();
constexpr Color kMin = std::numeric_limits<Color>::min();

struct AddColorCase {
  const char* name;
  std::int32_t gap;
  std::vector<Color> added;
  ColorList collected;  // before sorting
  ColorList sorted;
};

class AddColorTest : public ::testing::TestWithParam<AddColorCase> {};

TEST_P(AddColorTest, CollectsThenSortsBehindThePlaceholder) {
  const AddColorCase& c = GetParam();
  ColorList list = NewColorList();
  for (const Color color : c.added) AddColor(list, color, c.gap);
  EXPECT_EQ(list, c.collected);
  QuickSort(list, 1, static_cast<std::int32_t>(list.size()) - 1);
  EXPECT_EQ(list, c.sorted);
}

INSTANTIATE_TEST_SUITE_P(
    Census, AddColorTest,
    ::testing::Values(
        AddColorCase{"DistinctValuesWithoutGap", 0, {5, 7, 5, 6}, {0, 5, 7, 6}, {0, 5, 6, 7}},
        AddColorCase{"FirstOfAClusterRepresentsIt", 500000, {0x000000, 0x050000, 0x0A0000}, {0, 0, 0x0A0000}, {0, 0, 0x0A0000}},
        AddColorCase{"MiddleFirstSwallowsBothNeighbours", 500000, {0x050000, 0x000000, 0x0A0000}, {0, 0x050000}, {0, 0x050000}},
        AddColorCase{"ExactlyTheGapAwayCountsAsPresent", 500000, {100, 500100, 500101}, {0, 100, 500101}, {0, 100, 500101}},
        AddColorCase{"PlaceholderIsNeverCompared", 0, {0, 3}, {0, 0, 3}, {0, 0, 3}},
        AddColorCase{"PlaceholderStaysFirstAboveZero", 0, {9, 3, 7}, {0, 9, 3, 7}, {0, 3, 7, 9}},
        AddColorCase{"OutsideSortsLowest", 0, {0xFFFFFF, -1, 0}, {0, 0xFFFFFF, -1, 0}, {0, -1, 0, 0xFFFFFF}},
        AddColorCase{"UpperBoundSaturates", 1500000, {kMax - 10, kMax}, {0, kMax - 10}, {0, kMax - 10}},
        AddColorCase{"LowerBoundDoesNotWrap", 1500000, {kMin + 5, kMin}, {0, kMin + 5}, {0, kMin + 5}},
        AddColorCase{"NegativeGapCountsAsZero", -7, {5, 5, 6}, {0, 5, 6}, {0, 5, 6}}),
    [](const auto& testInfo) { return testInfo.param.name; });

TEST(QuickSortTest, LeavesEqualValuesSinglePositionsAndBadRangesAlone) {
  const struct {
    ColorList list;
    std::int32_t first, last;
    ColorList expected;
  } cases[] = {
      {{0, 4, 4, 4, 4}, 1, 4, {0, 4, 4, 4, 4}},
      {{0, 9, 3}, 1, 1, {0, 9, 3}},
      {{0, 9, 3, 1}, 2, 3, {0, 9, 1, 3}},
      {{0, 9, 3}, 2, 1, {0, 9, 3}},
      {{0, 9, 3}, 1, 3, {0, 9, 3}},
      {{0, 9, 3}, -1, 2, {0, 9, 3}},
      {{0}, 1, 0, {0}},
  };
  for (const auto& c : cases) {
    ColorList list = c.list;
    QuickSort(list, c.first, c.last);
    EXPECT_EQ(list, c.expected) << c.first << ".." << c.last;
  }
}

TEST(QuickSortTest, SortsLongListsWithManyRepeatsAscending) {
  std::mt19937 random(7);
  for (const int range : {3, 1000, 1 << 30}) {
    ColorList list{0};
    std::uniform_int_distribution<Color> value(-range, range);
    for (int i = 0; i < 200000; ++i) list.push_back(value(random));
    ColorList expected = list;
    std::sort(expected.begin() + 1, expected.end());
    QuickSort(list, 1, static_cast<std::int32_t>(list.size()) - 1);
    EXPECT_EQ(list, expected) << range;
  }
  // Already ordered and reversed lists with distinct values.
  ColorList ascending{0}, descending{0};
  for (int i = 0; i < 300000; ++i) {
    ascending.push_back(i);
    descending.push_back(300000 - i);
  }
  ColorList expected = descending;
  std::sort(expected.begin() + 1, expected.end());
  QuickSort(descending, 1, 300000);
  EXPECT_EQ(descending, expected);
  const ColorList before = ascending;
  QuickSort(ascending, 1, 300000);
  EXPECT_EQ(ascending, before);
}

// The census visits the rectangle column by column; the reference below is that visit,
// pixel by pixel through the surface.
ColorList CensusPixelByPixel(const PictureSurface& surface, ClassicRect rect, std::int32_t gap) {
  ColorList list = NewColorList();
  for (int x = rect.left; x <= rect.right; ++x) {
    for (int y = rect.top; y <= rect.bottom; ++y) AddColor(list, surface.ReadPixel(x, y), gap);
  }
  return list;
}

TEST(TakeCensusTest, VisitsColumnByColumn) {
  // Row by row the list would be [0, 0xFFFFFF, 0, 0x0A0000].
  MemorySurface surface(2, 2, 0);
  surface.SetPicture(testing::PictureFromRows({"wb", "ac"}, {{'w', 0xFFFFFF}, {'a', 0x050000}, {'b', 0}, {'c', 0x0A0000}}));
  EXPECT_EQ(TakeClassicCensus(ClassicSelectionPixels(surface, {0, 0, 1, 1}), 500000), (ColorList{0, 0xFFFFFF, 0x050000}));
}

TEST(TakeCensusTest, OnePixelGivesOneColour) {
  MemorySurface surface(3, 3, 0x445566);
  EXPECT_EQ(TakeClassicCensus(ClassicSelectionPixels(surface, {1, 2, 1, 2}), 0), (ColorList{0, 0x445566}));
}

TEST(TakeCensusTest, RectangleBeyondThePictureCollectsOutsideOnce) {
  MemorySurface surface(2, 2, 0);
  surface.SetPicture(testing::PictureFromRows({"ab", "ba"}, {{'a', 5}, {'b', 7}}));
  ColorList list = TakeClassicCensus(ClassicSelectionPixels(surface, {0, 0, 3, 1}), 0);
  EXPECT_EQ(list, (ColorList{0, 5, 7, -1}));
  QuickSort(list, 1, 3);
  EXPECT_EQ(list, (ColorList{0, -1, 5, 7}));
}

TEST(TakeCensusTest, AgreesWithAPixelByPixelVisitOnNoisyPictures) {
  std::mt19937 random(11);
  const ClassicRect rects[] = {{0, 0, 39, 29}, {-3, -2, 42, 31}, {5, -7, 9, 3}, {-20, 40, -10, 50}, {38, 0, 45, 0}};
  for (const std::int32_t gap : {0, 500000, 1000000, 1500000}) {
    Picture picture(40, 30);
    std::uniform_int_distribution<int> channel(0, 255);
    // Runs of repeated colours, as text on a plain background has.
    Color color = 0;
    for (Color& pixel : picture.pixels) {
      if (channel(random) < 40) color = PackColor(channel(random), channel(random), channel(random));
      pixel = color;
    }
    MemorySurface surface(40, 30, 0);
    surface.SetPicture(picture);
    for (const ClassicRect& rect : rects) {
      EXPECT_EQ(TakeClassicCensus(ClassicSelectionPixels(surface, rect), gap), CensusPixelByPixel(surface, rect, gap))
          << gap << " at " << rect.left << "," << rect.top;
    }
  }
}

}  // namespace
}  // namespace vireon
