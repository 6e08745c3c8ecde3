#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

#include "recognition/classic/color_census.h"
#include "tests/support/draw_text.h"
#include "platform/memory_surface.h"
#include "recognition/classic/segmentation.h"

namespace vireon {
namespace {

constexpr Color kWhite = 0xFFFFFF;
constexpr Color kInk = 0x112233;
constexpr Color kRed = 0x0000FF;
constexpr Color kBlack = 0;
constexpr CharBox kBreak = CharBox::LineBreak();

struct SegmentCase {
  const char* name;
  std::vector<std::string> rows;  // '.' white, '#' kInk, 'r' red, 'k' black
  std::int16_t thickness;
  std::int32_t colorCount;
  ColorOrder order;
  std::optional<ClassicRect> rect;  // the whole picture when empty
  std::vector<CharBox> boxes;     // without the placeholder
};

class SegmentBoxesTest : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(SegmentBoxesTest, CutsTheSelectionIntoBoxesAndLineBreaks) {
  const SegmentCase& c = GetParam();
  const Picture picture =
      testing::PictureFromRows(c.rows, {{'.', kWhite}, {'#', kInk}, {'r', kRed}, {'k', kBlack}}, kWhite);
  MemorySurface surface(picture.width, picture.height, kWhite);
  surface.SetPicture(picture);
  const ClassicRect rect = c.rect.value_or(ClassicRect{0, 0, picture.width - 1, picture.height - 1});
  const ClassicSelectionPixels pixels(surface, rect);
  ColorList colors = TakeClassicCensus(pixels, 0);
  QuickSort(colors, 1, static_cast<std::int32_t>(colors.size()) - 1);

  RecognitionSettings settings;
  settings.thickness = c.thickness;
  settings.colorCount = c.colorCount;
  std::vector<CharBox> expected{CharBox{}};
  expected.insert(expected.end(), c.boxes.begin(), c.boxes.end());
  EXPECT_EQ(SegmentBoxes(pixels, colors, c.order, settings), expected);
}

const std::vector<std::string> kOneLine = {
    "..........",
    ".##.#.##..",
    ".##.#.##..",
    "..........",
};

INSTANTIATE_TEST_SUITE_P(
    Segmentation, SegmentBoxesTest,
    ::testing::Values(
        // Thickness 1: every blank column is a boundary; the one-column character at x = 4
        // closes no box (5 - 3 = 2), and the trailing blank columns are too close together.
        SegmentCase{"OneLineThicknessOne", kOneLine, -1, 0, ColorOrder::Normal, {},
                    {{0, 0, 3, 3, kInk}, {5, 0, 8, 3, kInk}, kBreak}},
        SegmentCase{"ThicknessTwoDoesNotSplitAtOneBlankColumn", kOneLine, -2, 0, ColorOrder::Normal, {},
                    {{0, 0, 9, 3, kInk}, kBreak}},
        SegmentCase{"ThicknessZeroNeverSplits", kOneLine, 0, 0, ColorOrder::Normal, {}, {kBreak}},
        SegmentCase{"PositiveThicknessNeverSplits", kOneLine, 3, 0, ColorOrder::Normal, {}, {kBreak}},
        // Census [0, ink, white]: a count of 3 colours walks past the list.
        SegmentCase{"ColourCountBeyondTheList", kOneLine, -1, 2, ColorOrder::Normal, {}, {}},
        SegmentCase{"ReversedColourCountBeyondTheList", kOneLine, -1, 3, ColorOrder::Reversed, {}, {}},
        // Reversed with one colour takes white, the background: every row has ink.
        SegmentCase{"ReversedTakesTheHighestColour", kOneLine, -1, 0, ColorOrder::Reversed, {}, {}},
        SegmentCase{"LastCharacterNeedsBlankColumnsToItsRight",
                    {"......", ".##.##", "......"}, -1, 0, ColorOrder::Normal, {}, {{0, 0, 3, 2, kInk}, kBreak}},
        // Boundaries on the 3rd, 6th and 9th blank column: the character's box, then two blank boxes.
        SegmentCase{"ThicknessThreeMakesBlankBoxes",
                    {"............", ".##.........", "............"}, -3, 0, ColorOrder::Normal, {},
                    {{0, 0, 5, 2, kInk}, {5, 0, 8, 2, kInk}, {8, 0, 11, 2, kInk}, kBreak}},
        SegmentCase{"TextTouchingTheTopBelongsToNoBand",
                    {".##.##.", ".......", ".##.##.", "......."}, -1, 0, ColorOrder::Normal, {},
                    {{0, 1, 3, 3, kInk}, {3, 1, 6, 3, kInk}, kBreak}},
        SegmentCase{"TwoBlankRowsInARowFormNoBand",
                    {".......", ".......", ".##.##.", "......."}, -1, 0, ColorOrder::Normal, {},
                    {{0, 1, 3, 3, kInk}, {3, 1, 6, 3, kInk}, kBreak}},
        // The first line ends on one blank column at thickness 2; the second line's first
        // column completes that run, so its first boundary falls on column 0.
        SegmentCase{"InkCounterCarriesIntoTheNextLine",
                    {"......", ".##.#.", "......", "..##..", "......"}, -2, 0, ColorOrder::Normal, {},
                    {kBreak, {0, 2, 5, 4, kInk}, kBreak}},
        // Two ink colours: a blank box that the second line closes before its own ink keeps
        // the red of the line above.
        SegmentCase{"BoxColourCarriesIntoTheNextLine",
                    {"............", ".rr.........", "............", "......kk....", "............"}, -3, 1,
                    ColorOrder::Normal, {},
                    {{0, 0, 5, 2, kRed}, {5, 0, 8, 2, kRed}, {8, 0, 11, 2, kRed}, kBreak,
                     {2, 2, 5, 4, kRed}, {5, 2, 10, 4, kBlack}, kBreak}},
        // Each line's first box starts on the selection's left edge, not outside it.
        SegmentCase{"FirstBoxStartsOnTheSelectionEdge",
                    {"..........", "##..##.##.", ".........."}, -1, 0, ColorOrder::Normal, ClassicRect{3, 0, 9, 2},
                    {{3, 0, 6, 2, kInk}, {6, 0, 9, 2, kInk}, kBreak}},
        // Beyond the picture every pixel reads -1, the lowest colour: with one ink colour
        // every row has ink.
        SegmentCase{"OutsideBecomesTheLowestInkColour", kOneLine, -1, 0, ColorOrder::Normal, ClassicRect{0, 0, 12, 3},
                    {}},
        SegmentCase{"OnePixel", kOneLine, -1, 0, ColorOrder::Normal, ClassicRect{1, 1, 1, 1}, {}}),
    [](const auto& testInfo) { return testInfo.param.name; });

struct InkCase {
  ColorList colors;
  ColorOrder order;
  std::int32_t colorCount;
  std::int32_t gap;
  Color pixel;
  bool ink;
  Color boxColor;  // after the test, starting from -5
};

TEST(InkWalkTest, NamesInkColoursByListPosition) {
  const InkCase cases[] = {
      {{0, 5, 9, 20}, ColorOrder::Normal, 1, 0, 9, true, 9},
      {{0, 5, 9, 20}, ColorOrder::Normal, 1, 0, 20, false, -5},
      {{0, 5, 9, 20}, ColorOrder::Reversed, 1, 0, 9, true, 9},
      {{0, 5, 9, 20}, ColorOrder::Reversed, 1, 0, 5, false, -5},
      // Reversed with k = n reaches position 0, whose placeholder 0 becomes an ink colour.
      {{0, 5, 9, 20}, ColorOrder::Reversed, 3, 0, 0, true, 0},
      {{0, 5, 9, 20}, ColorOrder::Reversed, 2, 0, 0, false, -5},
      // Walking past the list makes every pixel ink without naming a colour.
      {{0, 5, 9, 20}, ColorOrder::Reversed, 4, 0, 12345, true, -5},
      {{0, 5, 9, 20}, ColorOrder::Normal, 3, 0, 12345, true, -5},
      {{0, 5, 9, 20}, ColorOrder::Normal, 3, 0, 5, true, 5},
      // Overlapping tolerances: the colour of the last hit in walk order.
      {{0, 5, 9, 20}, ColorOrder::Normal, 2, 4, 7, true, 9},
      {{0, 5, 9, 20}, ColorOrder::Reversed, 2, 4, 7, true, 5},
      {{0, 5, 9, 20}, ColorOrder::Normal, 0, 2, 3, true, 5},
      {{0, 5, 9, 20}, ColorOrder::Normal, 0, 2, 2, false, -5},
      // Counts that no menu offers still give an answer.
      {{0, 5, 9, 20}, ColorOrder::Normal, -3, 0, 5, false, -5},
      {{0, 5, 9, 20}, ColorOrder::Reversed, -3, 0, 20, false, -5},
      {{0, 5, 9, 20}, ColorOrder::Normal, std::numeric_limits<std::int32_t>::max(), 0, 1, true, -5},
      {{0}, ColorOrder::Normal, 0, 0, 0, true, -5},
  };
  for (const InkCase& c : cases) {
    const InkWalk walk(c.colors, c.order, c.colorCount, c.gap);
    Color boxColor = -5;
    EXPECT_EQ(walk.Test(c.pixel, boxColor), c.ink) << c.colorCount << " " << c.pixel;
    EXPECT_EQ(boxColor, c.boxColor) << c.colorCount << " " << c.pixel;
  }
}

TEST(SegmentBoxesTest, WideBlankStretchAtThicknessZeroKeepsTheCounterInRange) {
  // 70000 blank columns would take a 16-bit counter past its lowest value.
  Picture picture(70000, 3, kWhite);
  picture.Set(69998, 1, kInk);
  MemorySurface surface(picture.width, picture.height, kWhite);
  surface.SetPicture(picture);
  const ClassicSelectionPixels pixels(surface, {0, 0, 69999, 2});
  RecognitionSettings settings;
  settings.thickness = std::numeric_limits<std::int16_t>::min();
  ColorList colors = TakeClassicCensus(pixels, 0);
  QuickSort(colors, 1, static_cast<std::int32_t>(colors.size()) - 1);
  // The counter reaches -32768 on every 32768th blank column, before any ink was hit.
  EXPECT_EQ(SegmentBoxes(pixels, colors, ColorOrder::Normal, settings),
            (std::vector<CharBox>{CharBox{}, {0, 0, 32767, 2, 0}, {32767, 0, 65535, 2, 0}, kBreak}));
  settings.thickness = 0;
  EXPECT_EQ(SegmentBoxes(pixels, colors, ColorOrder::Normal, settings), (std::vector<CharBox>{CharBox{}, kBreak}));
}

}  // namespace
}  // namespace vireon
