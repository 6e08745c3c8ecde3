#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "transcript/changed_region.h"

namespace vireon {
namespace {

using transcript::ChangedRegions;
using transcript::GamePixels;
using transcript::Tolerance;

constexpr std::uint32_t kBackground = 230;
constexpr std::uint32_t kInk = 20;

// Game pixels drawn from rows of text: '#' ink, anything else background, each sampled at
// the centre of a 2x2 picture block; with a little coding noise on the background.
GamePixels Drawn(const std::vector<std::string>& rows) {
  GamePixels pixels;
  pixels.tolerance = Tolerance::CodingNoise;
  for (std::size_t x = 0; x < rows.front().size(); ++x) pixels.columns.push_back(static_cast<int>(2 * x));
  for (std::size_t y = 0; y < rows.size(); ++y) {
    pixels.rows.push_back(static_cast<int>(2 * y));
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      pixels.values.push_back(rows[y][x] == '#' ? kInk : kBackground - static_cast<std::uint32_t>((x + y) % 3));
    }
  }
  return pixels;
}

// A picture of 80 x 48 game pixels: a status line at the top right, and two lines of a
// dialogue block lower down, 3 rows apart.
std::vector<std::string> Screen() {
  std::vector<std::string> rows(48, std::string(80, '.'));
  for (int x = 60; x < 75; ++x) rows[2][x] = '#';
  for (int x = 4; x < 40; x += 2) rows[24][x] = '#';
  for (int x = 4; x < 20; x += 2) rows[28][x] = '#';
  return rows;
}

// A game pixel drawn in ink on the later frame: column, row.
struct Dot {
  std::size_t column;
  std::size_t row;
};

struct RegionCase {
  std::string name;
  std::vector<Dot> typed;
  PixelRect area;
  std::vector<PixelRect> expected;  // picture pixels
};

void PrintTo(const RegionCase& regionCase, std::ostream* out) { *out << regionCase.name; }

class ChangedRegionTest : public ::testing::TestWithParam<RegionCase> {};

TEST_P(ChangedRegionTest, CoversTheTextTheChangeTouchesAndNoMore) {
  const RegionCase& regionCase = GetParam();
  std::vector<std::string> later = Screen();
  for (const Dot& dot : regionCase.typed) later[dot.row][dot.column] = '#';
  const GamePixels before = Drawn(Screen());
  EXPECT_EQ(ChangedRegions(Drawn(later), before.values, 2.0, regionCase.area), regionCase.expected);
}

constexpr PixelRect kWhole{0, 0, 159, 95};

// A region is the ink found, four game pixels of margin, and a game pixel's reach (1).
INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedRegionTest,
    ::testing::Values(
        // A letter typed at the end of the second line: the whole block, both lines, not
        // the status line far above it.
        RegionCase{"LetterEndingTheBlock", {{20, 28}}, kWhole, {PixelRect{0, 39, 85, 65}}},
        // A letter alone in empty space: itself with its margin.
        RegionCase{"LetterAlone", {{40, 44}}, kWhole, {PixelRect{71, 79, 89, 95}}},
        // The status line changing: the status line only.
        RegionCase{"StatusLine", {{76, 2}}, kWhole, {PixelRect{111, 0, 161, 13}.ClippedTo(kWhole)}},
        // Changes far apart (a key frame coded anew moves every stroke a little): one part
        // for each text, not one over both and the space between them.
        RegionCase{"TwoTextsApart", {{20, 28}, {76, 2}}, kWhole, {PixelRect{111, 0, 159, 13}, PixelRect{0, 39, 85, 65}}},
        // Within the area given.
        RegionCase{"ClippedToTheArea", {{20, 28}}, PixelRect{10, 40, 60, 95}, {PixelRect{10, 40, 60, 65}}},
        RegionCase{"NothingChanged", {}, kWhole, {}}),
    [](const auto& test) { return test.param.name; });

TEST(ChangedRegions, SamplesThatDoNotMatchGiveTheWholeArea) {
  GamePixels none;
  EXPECT_EQ(ChangedRegions(none, {}, 2.0, kWhole), std::vector<PixelRect>{kWhole});
  const GamePixels screen = Drawn(Screen());
  EXPECT_EQ(ChangedRegions(screen, std::vector<std::uint32_t>(3, kInk), 2.0, kWhole), std::vector<PixelRect>{kWhole});
}

// Changes scattered over the area (dots 20 game pixels apart) are not a few places.
TEST(ChangedRegions, ScatteredChangesGiveTheWholeArea) {
  const std::vector<std::string> blank(200, std::string(200, '.'));
  std::vector<std::string> dotted = blank;
  for (std::size_t y = 0; y < 200; y += 20) {
    for (std::size_t x = 0; x < 200; x += 20) dotted[y][x] = '#';
  }
  const PixelRect area{0, 0, 399, 399};
  EXPECT_EQ(ChangedRegions(Drawn(dotted), Drawn(blank).values, 2.0, area), std::vector<PixelRect>{area});
}

}  // namespace
}  // namespace vireon
