#pragma once

#include <cstdint>
#include <vector>

#include "recognition/classic/classic_settings.h"
#include "recognition/classic/color_census.h"
#include "recognition/classic/session_state.h"
#include "recognition/classic/selection_pixels.h"

namespace vireon {

// The ink colours of one segmentation and the test of a pixel against them. The colours
// are named by a walk over list positions: 1..k+1 ascending, or n..n-k descending when
// reversed (k = colour count setting). A walk position beyond the list is a hit without
// colour, which makes every pixel ink.
class InkWalk {
 public:
  InkWalk(const ColorList& colors, ColorOrder order, std::int32_t colorCount, std::int32_t colorGap);

  // Whether `pixel` is ink. When some ink colour holds it, `boxColor` becomes the last
  // such colour in walk order; a hit without colour leaves `boxColor` alone.
  bool Test(Color pixel, Color& boxColor) const {
    // The last hit in walk order is the first one met walking backwards.
    for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
      if (entry->bounds.Contains(pixel)) {
        boxColor = entry->color;
        return true;
      }
    }
    return leavesList_;
  }

  bool IsInk(Color pixel) const {
    Color ignored = 0;
    return Test(pixel, ignored);
  }

 private:
  struct Entry {
    Color color;
    ColorBounds bounds;
  };
  std::vector<Entry> entries_;  // the walk positions inside 0..n, in walk order
  bool leavesList_ = false;
};

// Cuts the selection into text lines at rows without ink and each line into character
// boxes at runs of |thickness| blank columns. Returns the box list: a placeholder of
// zeros at position 0, then for each line its boxes from left to right and one
// line-break record. `colors` is the sorted census of the same pixels.
//
// The ink counter (the run of blank columns seen so far) and the box colour carry over
// from one line to the next. The previous boundary restarts at the rectangle's left edge in
// each line, so that a line's first box begins on the selection's edge, never outside it,
// and the matcher reads its character from there.
std::vector<CharBox> SegmentBoxes(const ClassicSelectionPixels& pixels, const ColorList& colors, ColorOrder order,
                                  const RecognitionSettings& settings);

}  // namespace vireon
