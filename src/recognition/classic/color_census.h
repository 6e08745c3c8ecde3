#pragma once

#include <cstdint>
#include <vector>

#include "platform/picture_surface.h"
#include "recognition/classic/selection_pixels.h"

namespace vireon {

// The colours of one selection: positions 1..n hold the collected colours, position 0 is a
// placeholder that holds 0, is never compared when a colour is added and is never moved
// by the sort. Segmentation can still reach it.
using ColorList = std::vector<Color>;

// A list holding only its placeholder.
inline ColorList NewColorList() { return ColorList{0}; }

// A colour tolerance is never negative; a negative gap counts as 0, which keeps the census
// from listing every pixel of a selection.
inline std::int32_t EffectiveColorGap(std::int32_t colorGap) { return colorGap < 0 ? 0 : colorGap; }

// The closed tolerance interval around `color`. The upper end is saturated at 0x7FFFFFFF;
// the lower end is kept in 64 bits, so it cannot wrap either.
struct ColorBounds {
  std::int64_t lower;
  std::int64_t upper;
  bool Contains(Color value) const { return lower <= value && value <= upper; }
};
ColorBounds BoundsAround(Color color, std::int32_t colorGap);

// Appends `color` at position n + 1 unless a collected colour lies within the gap of it.
// The first colour of a cluster met thus stays its representative.
void AddColor(ColorList& list, Color color, std::int32_t colorGap);

// Sorts positions first..last ascending in place with a Hoare partition around the middle
// value. The recursion is kept on an explicit stack, in the same order (the lower part is
// finished before the upper one starts), so a long list cannot exhaust the call stack.
// Positions outside the list, or first > last, leave the list unchanged.
void QuickSort(ColorList& list, std::int32_t first, std::int32_t last);

// Exchanges two list values; the sort's only way to move values.
void SwapValues(Color& a, Color& b);

// The census of a selection: visits the pixels column by column (for x = left..right, and
// within a column y = top..bottom) and passes each to AddColor. Returns the list unsorted.
// Adding a colour that was added before never changes the list, so repeats of the value
// just seen, and every pixel beside the surface after the first, are skipped unread. The
// result is AddColor's; past a few dozen colours each pixel costs a lookup rather than a
// scan of the list, so a selection with millions of colours (a whole screen capture)
// still finishes.
ColorList TakeClassicCensus(const ClassicSelectionPixels& pixels, std::int32_t colorGap);

}  // namespace vireon
