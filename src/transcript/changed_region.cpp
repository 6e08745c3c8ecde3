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
// More separate changes than this are no few places: the whole area is read, and the
// search for parts stays short however the changes are scattered.
constexpr std::size_t kMostParts = 32;
// Brightness values within this of each other count as one background under coding noise.
constexpr int kBackgroundSpread = 4;

// Columns and rows of GamePixels, edges included.
struct Box {
  std::size_t left = 0;
  std::size_t right = 0;
  std::size_t top = 0;
  std::size_t bottom = 0;
  bool Contains(std::size_t column, std::size_t row) const { return column >= left && column <= right && row >= top && row <= bottom; }
  // Whether the two come within `slack` pixels of each other.
  bool Near(const Box& other, std::size_t slack) const {
    return left <= other.right + slack && other.left <= right + slack && top <= other.bottom + slack && other.top <= bottom + slack;
  }
  void Add(const Box& other) {
    left = std::min(left, other.left), right = std::max(right, other.right);
    top = std::min(top, other.top), bottom = std::max(bottom, other.bottom);
  }
  friend bool operator==(const Box&, const Box&) = default;
};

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

// Grows `box` over the marked pixels within the gap of it until no more join; it only
// grows, so this ends within as many rounds as the grid has pixels across.
Box Grown(Box box, const std::vector<bool>& marked, std::size_t columns, std::size_t rows) {
  for (bool grew = true; grew;) {
    Box next = box;
    const std::size_t top = box.top > kGap ? box.top - kGap : 0, bottom = std::min(rows - 1, box.bottom + kGap);
    const std::size_t left = box.left > kGap ? box.left - kGap : 0, right = std::min(columns - 1, box.right + kGap);
    for (std::size_t row = top; row <= bottom; ++row) {
      for (std::size_t column = left; column <= right; ++column) {
        if (marked[row * columns + column]) next.Add(Box{column, column, row, row});
      }
    }
    grew = !(next == box);
    box = next;
  }
  return box;
}

}  // namespace

std::vector<PixelRect> ChangedRegions(const GamePixels& now, const std::vector<std::uint32_t>& before, double enlargement,
                                      const PixelRect& area) {
  const std::size_t columns = now.columns.size(), rows = now.rows.size();
  if (columns == 0 || rows == 0 || now.values.size() != columns * rows || before.size() != now.values.size()) return {area};
  const std::uint32_t background = Background(now);
  std::vector<bool> marked(now.values.size()), changed(now.values.size());
  for (std::size_t i = 0; i < now.values.size(); ++i) {
    changed[i] = now.Differ(now.values[i], before[i]);
    marked[i] = changed[i] || now.Differ(now.values[i], background);
  }
  std::vector<Box> boxes;
  for (std::size_t row = 0; row < rows; ++row) {
    for (std::size_t column = 0; column < columns; ++column) {
      if (!changed[row * columns + column]) continue;
      if (std::any_of(boxes.begin(), boxes.end(), [&](const Box& box) { return box.Contains(column, row); })) continue;
      if (boxes.size() == kMostParts) return {area};
      boxes.push_back(Grown(Box{column, column, row, row}, marked, columns, rows));
    }
  }
  // Boxes grown from different changes may still meet (text in an L), or their margins
  // would: they are one part, so no text is read twice.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < boxes.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        if (!boxes[i].Near(boxes[j], 2 * kMargin + 1)) continue;
        boxes[i].Add(boxes[j]);
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
        merged = true;
        break;
      }
    }
  }
  // A game pixel reaches half the enlargement either side of its centre.
  const int reach = static_cast<int>(std::ceil(std::max(1.0, enlargement) / 2.0));
  std::vector<PixelRect> regions;
  for (const Box& box : boxes) {
    const std::size_t left = box.left > kMargin ? box.left - kMargin : 0, right = std::min(columns - 1, box.right + kMargin);
    const std::size_t top = box.top > kMargin ? box.top - kMargin : 0, bottom = std::min(rows - 1, box.bottom + kMargin);
    const PixelRect region{now.columns[left] - reach, now.rows[top] - reach, now.columns[right] + reach, now.rows[bottom] + reach};
    if (const PixelRect clipped = region.ClippedTo(area); !clipped.Empty()) regions.push_back(clipped);
  }
  return regions;
}

}  // namespace vireon::transcript
