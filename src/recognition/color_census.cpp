#include "color_census.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace vireon {

ColorBounds BoundsAround(Color color, std::int32_t colorGap) {
  const std::int64_t gap = EffectiveColorGap(colorGap);
  constexpr std::int64_t kHighest = std::numeric_limits<Color>::max();
  return ColorBounds{std::int64_t{color} - gap, std::min(std::int64_t{color} + gap, kHighest)};
}

void AddColor(ColorList& list, Color color, std::int32_t colorGap) {
  const ColorBounds bounds = BoundsAround(color, colorGap);
  for (std::size_t i = 1; i < list.size(); ++i) {
    if (bounds.Contains(list[i])) return;
  }
  list.push_back(color);
}

void SwapValues(Color& a, Color& b) { std::swap(a, b); }

void QuickSort(ColorList& list, std::int32_t first, std::int32_t last) {
  if (first < 0 || first > last || static_cast<std::size_t>(last) >= list.size()) return;
  struct Range {
    std::int32_t first;
    std::int32_t last;
  };
  std::vector<Range> pending{{first, last}};
  while (!pending.empty()) {
    const Range range = pending.back();
    pending.pop_back();
    const Color pivot = list[static_cast<std::size_t>((std::int64_t{range.first} + range.last) / 2)];
    std::int32_t lo = range.first;
    std::int32_t hi = range.last;
    // The scans stop at values equal to the pivot, so they never leave first..last.
    while (lo <= hi) {
      while (list[static_cast<std::size_t>(lo)] < pivot) ++lo;
      while (list[static_cast<std::size_t>(hi)] > pivot) --hi;
      if (lo <= hi) {
        SwapValues(list[static_cast<std::size_t>(lo)], list[static_cast<std::size_t>(hi)]);
        ++lo;
        --hi;
      }
    }
    // Pushed in reverse so that the lower part is taken first, as a recursive call would.
    if (lo < range.last) pending.push_back({lo, range.last});
    if (range.first < hi) pending.push_back({range.first, hi});
  }
}

ColorList TakeCensus(const SelectionPixels& pixels, std::int32_t colorGap) {
  ColorList list = NewColorList();
  const PixelRect& rect = pixels.Rect();
  bool outsideAdded = false;
  const auto addOutside = [&] {
    if (outsideAdded) return;
    AddColor(list, kOutside, colorGap);
    outsideAdded = true;
  };
  bool hasPrevious = false;
  Color previous = 0;
  for (std::int32_t x = rect.left; x <= rect.right; ++x) {
    if (!pixels.IsInsideColumn(x)) {
      addOutside();
      continue;
    }
    if (rect.top < pixels.InsideTop()) addOutside();
    for (std::int32_t y = pixels.InsideTop(); y <= pixels.InsideBottom(); ++y) {
      const Color color = pixels.At(x, y);
      if (hasPrevious && color == previous) continue;
      AddColor(list, color, colorGap);
      previous = color;
      hasPrevious = true;
    }
    if (rect.bottom > pixels.InsideBottom()) addOutside();
  }
  return list;
}

}  // namespace vireon
