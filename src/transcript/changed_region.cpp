#include "transcript/changed_region.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace vireon::transcript {
namespace {

// Ink this many game pixels or fewer away belongs to the same text: more than the space
// between words and the gap between the lines of a block in the fonts games use. A text
// whose parts lie further apart is found whole by the reader's check of what it kept.
constexpr std::size_t kGap = 16;
// Background kept around the text, in game pixels, so the reading sees where lines lie.
constexpr std::size_t kMargin = 4;
// Brightness values within this of each other count as one background under coding noise.
constexpr int kBackgroundSpread = 4;

std::uint32_t Background(const GamePixels& pixels) {
  if (pixels.tolerance == Tolerance::CodingNoise) {
    std::array<int, 256> counts{};
    for (std::uint32_t value : pixels.values) ++counts[std::min<std::uint32_t>(value, 255)];
    int best = -1;
    std::uint32_t background = 0;
    for (int level = 0; level < 256; ++level) {
      int near = 0;
      for (int other = std::max(0, level - kBackgroundSpread); other <= std::min(255, level + kBackgroundSpread); ++other) near += counts[other];
      if (near > best) best = near, background = static_cast<std::uint32_t>(level);
    }
    return background;
  }
  std::unordered_map<std::uint32_t, std::size_t> counts;
  std::uint32_t background = 0;
  std::size_t best = 0;
  for (std::uint32_t value : pixels.values) {
    if (const std::size_t count = ++counts[value]; count > best) best = count, background = value;
  }
  return background;
}

}  // namespace

PixelRect ChangedRegion(const GamePixels& pixels, const GamePixelBox& changed, double enlargement, const PixelRect& area) {
  const std::size_t columns = pixels.columns.size(), rows = pixels.rows.size();
  if (columns == 0 || rows == 0 || pixels.values.size() != columns * rows || changed.firstColumn > changed.lastColumn ||
      changed.firstRow > changed.lastRow || changed.lastColumn >= columns || changed.lastRow >= rows) {
    return area;
  }
  const std::uint32_t background = Background(pixels);
  GamePixelBox box = changed;
  // Grows the box over the ink within the gap of it until no more joins; it only grows,
  // so this ends within as many rounds as the area has game pixels across.
  for (bool grew = true; grew;) {
    grew = false;
    const std::size_t left = box.firstColumn > kGap ? box.firstColumn - kGap : 0;
    const std::size_t right = std::min(columns - 1, box.lastColumn + kGap);
    const std::size_t top = box.firstRow > kGap ? box.firstRow - kGap : 0;
    const std::size_t bottom = std::min(rows - 1, box.lastRow + kGap);
    GamePixelBox next = box;
    for (std::size_t row = top; row <= bottom; ++row) {
      for (std::size_t column = left; column <= right; ++column) {
        if (!pixels.Differ(pixels.At(column, row), background)) continue;
        next.firstColumn = std::min(next.firstColumn, column);
        next.lastColumn = std::max(next.lastColumn, column);
        next.firstRow = std::min(next.firstRow, row);
        next.lastRow = std::max(next.lastRow, row);
      }
    }
    grew = next.firstColumn != box.firstColumn || next.lastColumn != box.lastColumn || next.firstRow != box.firstRow ||
           next.lastRow != box.lastRow;
    box = next;
  }
  const std::size_t firstColumn = box.firstColumn > kMargin ? box.firstColumn - kMargin : 0;
  const std::size_t lastColumn = std::min(columns - 1, box.lastColumn + kMargin);
  const std::size_t firstRow = box.firstRow > kMargin ? box.firstRow - kMargin : 0;
  const std::size_t lastRow = std::min(rows - 1, box.lastRow + kMargin);
  // A game pixel reaches half the enlargement either side of its centre.
  const int reach = static_cast<int>(std::ceil(std::max(1.0, enlargement) / 2.0));
  const PixelRect region{pixels.columns[firstColumn] - reach, pixels.rows[firstRow] - reach, pixels.columns[lastColumn] + reach,
                         pixels.rows[lastRow] + reach};
  return region.ClippedTo(area);
}

}  // namespace vireon::transcript
