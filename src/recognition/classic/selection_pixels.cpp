#include "recognition/classic/selection_pixels.h"

#include <algorithm>

namespace vireon {

ClassicSelectionPixels::ClassicSelectionPixels(const PictureSurface& surface, ClassicRect rect) : rect_(rect) {
  const std::int32_t left = std::max(rect.left, 0);
  const std::int32_t top = std::max(rect.top, 0);
  const std::int32_t right = std::min(rect.right, surface.ScaleWidth() - 1);
  const std::int32_t bottom = std::min(rect.bottom, surface.ScaleHeight() - 1);
  if (left > right || top > bottom) return;
  insideLeft_ = left;
  insideTop_ = top;
  insideRight_ = right;
  insideBottom_ = bottom;
  const std::size_t width = static_cast<std::size_t>(right - left + 1);
  pixels_.resize(width * static_cast<std::size_t>(bottom - top + 1));
  for (std::int32_t y = top; y <= bottom; ++y) {
    surface.ReadSpan(left, y, std::span<Color>(pixels_.data() + Index(left, y), width));
  }
}

}  // namespace vireon
