#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/picture_surface.h"
#include "platform/pixel_rect.h"

namespace vireon {

// The largest distance from the origin that a selection edge may have.
inline constexpr std::int32_t kCoordinateLimit = 1 << 30;

// The shared rectangle type, under the name the classic engine has always used.
using ClassicRect = PixelRect;

// The pixels of a selection rectangle, read from a surface once. The census and the
// segmentation draw nothing, so they can share this copy instead of asking the surface for
// every pixel again. Only the part of the rectangle that lies on the surface is stored;
// everything else reads as kOutside, as the surface itself would answer.
class ClassicSelectionPixels {
 public:
  // `rect` must be normalised (left <= right, top <= bottom) and keep its edges within
  // kCoordinateLimit of the origin, so that loops over it cannot overflow.
  ClassicSelectionPixels(const PictureSurface& surface, ClassicRect rect);

  const ClassicRect& Rect() const { return rect_; }

  Color At(std::int32_t x, std::int32_t y) const {
    if (!IsInside(x, y)) return kOutside;
    return pixels_[Index(x, y)];
  }

  // The part of the rectangle on the surface. Empty (HasInside() false) when the rectangle
  // lies wholly beside the surface.
  bool HasInside() const { return insideLeft_ <= insideRight_ && insideTop_ <= insideBottom_; }
  std::int32_t InsideLeft() const { return insideLeft_; }
  std::int32_t InsideRight() const { return insideRight_; }
  std::int32_t InsideTop() const { return insideTop_; }
  std::int32_t InsideBottom() const { return insideBottom_; }
  bool IsInsideRow(std::int32_t y) const { return HasInside() && y >= insideTop_ && y <= insideBottom_; }
  bool IsInsideColumn(std::int32_t x) const { return HasInside() && x >= insideLeft_ && x <= insideRight_; }
  bool IsInside(std::int32_t x, std::int32_t y) const { return IsInsideRow(y) && IsInsideColumn(x); }

  // Whether some column of the rectangle lies beside the surface (its pixels all read kOutside).
  bool HasOutsideColumns() const { return !HasInside() || rect_.left < insideLeft_ || rect_.right > insideRight_; }

  // The stored pixels of row y from InsideLeft() to InsideRight(); y must be an inside row.
  std::span<const Color> InsideRow(std::int32_t y) const {
    return {pixels_.data() + Index(insideLeft_, y), static_cast<std::size_t>(insideRight_ - insideLeft_ + 1)};
  }

 private:
  std::size_t Index(std::int32_t x, std::int32_t y) const {
    return static_cast<std::size_t>(y - insideTop_) * static_cast<std::size_t>(insideRight_ - insideLeft_ + 1) +
           static_cast<std::size_t>(x - insideLeft_);
  }

  ClassicRect rect_;
  std::int32_t insideLeft_ = 0;
  std::int32_t insideTop_ = 0;
  std::int32_t insideRight_ = -1;
  std::int32_t insideBottom_ = -1;
  std::vector<Color> pixels_;
};

}  // namespace vireon
