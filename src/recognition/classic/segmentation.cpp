#include "recognition/classic/segmentation.h"

#include <algorithm>
#include <limits>

namespace vireon {
namespace {

// The ink counter is a 16-bit value in the stored settings' terms; with a thickness of 0 or
// more it never meets the thickness and would otherwise run down past its range on a very
// wide blank stretch.
constexpr std::int32_t kLowestInkCounter = std::numeric_limits<std::int16_t>::min();

bool RowHasInk(const ClassicSelectionPixels& pixels, const InkWalk& walk, bool outsideIsInk, std::int32_t y) {
  if (!pixels.IsInsideRow(y)) return outsideIsInk;
  if (outsideIsInk && pixels.HasOutsideColumns()) return true;
  for (const Color pixel : pixels.InsideRow(y)) {
    if (walk.IsInk(pixel)) return true;
  }
  return false;
}

}  // namespace

InkWalk::InkWalk(const ColorList& colors, ColorOrder order, std::int32_t colorCount, std::int32_t colorGap) {
  const std::int64_t last = static_cast<std::int64_t>(colors.size()) - 1;  // n
  const std::int64_t count = std::int64_t{colorCount} + 1;                 // walk length; none when 0 or less
  if (count <= 0) return;
  const auto add = [&](std::int64_t position) {
    const Color color = colors[static_cast<std::size_t>(position)];
    entries_.push_back({color, BoundsAround(color, colorGap)});
  };
  if (order == ColorOrder::Normal) {
    // Positions 1..k+1.
    for (std::int64_t position = 1; position <= std::min(count, last); ++position) add(position);
    leavesList_ = count > last;
  } else {
    // Positions n down to n-k; position 0 is inside the list and holds the placeholder 0.
    const std::int64_t lowest = last - (count - 1);
    for (std::int64_t position = last; position >= std::max<std::int64_t>(lowest, 0); --position) add(position);
    leavesList_ = lowest < 0;
  }
}

std::vector<CharBox> SegmentBoxes(const ClassicSelectionPixels& pixels, const ColorList& colors, ColorOrder order,
                                  const RecognitionSettings& settings) {
  const InkWalk walk(colors, order, settings.colorCount, settings.colorGap);
  const bool outsideIsInk = walk.IsInk(kOutside);
  const ClassicRect& rect = pixels.Rect();
  const std::int32_t thickness = settings.thickness;

  std::vector<CharBox> boxes(1);
  std::vector<std::int32_t> blankRows{0};
  for (std::int32_t y = rect.top; y <= rect.bottom; ++y) {
    if (!RowHasInk(pixels, walk, outsideIsInk, y)) blankRows.push_back(y);
  }

  std::int32_t inkCounter = 0;  // 1: ink in this column; -j: j blank columns in a row
  Color boxColor = 0;
  for (std::size_t r = 1; r + 1 < blankRows.size(); ++r) {
    const std::int32_t above = blankRows[r];
    const std::int32_t below = blankRows[r + 1];
    if (below - above <= 1) continue;
    std::int32_t previousBoundary = rect.left;
    for (std::int32_t x = rect.left; x <= rect.right; ++x) {
      if (inkCounter > 0) inkCounter = 0;
      for (std::int32_t y = above; y <= below; ++y) {
        if (walk.Test(pixels.At(x, y), boxColor)) inkCounter = 1;
      }
      if (inkCounter > 0) continue;
      if (inkCounter > kLowestInkCounter) --inkCounter;
      if (inkCounter == thickness) {
        if (std::int64_t{x} - previousBoundary > 2) boxes.push_back(CharBox{previousBoundary, above, x, below, boxColor});
        previousBoundary = x;
        inkCounter = 0;
      }
    }
    boxes.push_back(CharBox::LineBreak());
  }
  return boxes;
}

}  // namespace vireon
