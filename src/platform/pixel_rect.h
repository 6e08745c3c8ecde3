#pragma once

#include <algorithm>

namespace vireon {

// A rectangle of whole pixels, inclusive on all four edges: {x, y, x, y} is one pixel. A
// rectangle whose right edge lies left of its left edge (or bottom above top) is empty;
// the default one is. Every part of the program that names pixels of a picture, the
// screen or a selection uses this one type.
struct PixelRect {
  int left = 0;
  int top = 0;
  int right = -1;
  int bottom = -1;

  // The rectangle between two corners given in any order, both included.
  static constexpr PixelRect Ordered(int x1, int y1, int x2, int y2) {
    return PixelRect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  }
  // The rectangle of `width` by `height` pixels from (left, top); empty when either is 0.
  static constexpr PixelRect Sized(int left, int top, int width, int height) {
    return PixelRect{left, top, left + width - 1, top + height - 1};
  }

  // Edges lie within about a billion pixels of the origin, so these fit an int.
  constexpr int Width() const { return right - left + 1; }
  constexpr int Height() const { return bottom - top + 1; }
  constexpr bool Empty() const { return right < left || bottom < top; }
  constexpr bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  constexpr bool Overlaps(const PixelRect& other) const {
    return !Empty() && !other.Empty() && left <= other.right && other.left <= right && top <= other.bottom &&
           other.top <= bottom;
  }

  // The part inside `bounds`; empty when they do not meet.
  constexpr PixelRect ClippedTo(const PixelRect& bounds) const {
    return PixelRect{std::max(left, bounds.left), std::max(top, bounds.top), std::min(right, bounds.right),
                     std::min(bottom, bounds.bottom)};
  }
  // The smallest rectangle holding both; an empty one adds nothing.
  constexpr PixelRect UnitedWith(const PixelRect& other) const {
    if (Empty()) return other;
    if (other.Empty()) return *this;
    return PixelRect{std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                     std::max(bottom, other.bottom)};
  }

  friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
};

}  // namespace vireon
