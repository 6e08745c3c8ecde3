#pragma once

namespace vireon {

// The part of the captured screen that the overlay hands to the main window: columns
// left to left + width - 1 and rows top to top + height - 1. The column and the row of
// the far corner itself are not part of it, so a drag from (10, 20) to (13, 25) covers
// 3 x 5 pixels.
struct CaptureArea {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  // A click, or a drag along one axis only, covers no pixels.
  bool IsEmpty() const { return width == 0 || height == 0; }

  // The point given to the recognition run once the area sits at (0, 0) of the
  // screenshot area: its last column and row, so that the run's inclusive rectangle
  // from the anchor (0, 0) covers exactly the pasted pixels.
  float RunCornerX() const { return static_cast<float>(width - 1); }
  float RunCornerY() const { return static_cast<float>(height - 1); }

  friend bool operator==(const CaptureArea&, const CaptureArea&) = default;
};

// Orders the overlay's anchor and the release point into an area, whichever way the drag
// went. Coordinates are whole pixels in practice; other values are rounded to the nearest
// one, halves to even.
CaptureArea OrderCorners(float anchorX, float anchorY, float releaseX, float releaseY);

}  // namespace vireon
