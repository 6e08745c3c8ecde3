#include "recognition/classic/color_census.h"

#include <algorithm>
#include <limits>
#include <set>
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

namespace {

// Adds colours to a census list as AddColor does. AddColor scans the whole list for every
// pixel, which is fine for the few colours of text on a background; a photograph or a
// whole screen capture brings millions, and the scans would never end. Past a few dozen
// colours the list is therefore mirrored in a lookup structure. Collected colours lie more
// than the gap apart, so the nearest one at or above the lower bound is the only one that
// can lie within the gap.
class CensusList {
 public:
  explicit CensusList(std::int32_t colorGap) : gap_(EffectiveColorGap(colorGap)) {}

  void Add(Color color) {
    if (!indexed_) {
      AddColor(list_, color, gap_);
      if (list_.size() > kScannedColors) Index();
      return;
    }
    if (Covers(color)) return;
    Remember(color);
    list_.push_back(color);
  }

  ColorList Take() { return std::move(list_); }

 private:
  static constexpr std::size_t kScannedColors = 64;

  // Colours of a picture, 0x00BBGGRR, have a bit each when the gap is 0.
  bool IsExact(Color color) const { return gap_ == 0 && color >= 0 && color <= 0xFFFFFF; }

  void Index() {
    indexed_ = true;
    if (gap_ == 0) exact_.resize(std::size_t{1} << 24);
    for (std::size_t i = 1; i < list_.size(); ++i) Remember(list_[i]);
  }

  bool Covers(Color color) const {
    if (IsExact(color)) return exact_[static_cast<std::size_t>(color)];
    const ColorBounds bounds = BoundsAround(color, gap_);
    const auto nearest = ordered_.lower_bound(bounds.lower);
    return nearest != ordered_.end() && *nearest <= bounds.upper;
  }

  void Remember(Color color) {
    if (IsExact(color)) {
      exact_[static_cast<std::size_t>(color)] = true;
    } else {
      ordered_.insert(color);
    }
  }

  std::int32_t gap_;
  ColorList list_ = NewColorList();
  bool indexed_ = false;
  std::vector<bool> exact_;
  std::set<std::int64_t> ordered_;
};

}  // namespace

ColorList TakeClassicCensus(const ClassicSelectionPixels& pixels, std::int32_t colorGap) {
  CensusList list(colorGap);
  const ClassicRect& rect = pixels.Rect();
  bool outsideAdded = false;
  const auto addOutside = [&] {
    if (outsideAdded) return;
    list.Add(kOutside);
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
      list.Add(color);
      previous = color;
      hasPrevious = true;
    }
    if (rect.bottom > pixels.InsideBottom()) addOutside();
  }
  return list.Take();
}

}  // namespace vireon
