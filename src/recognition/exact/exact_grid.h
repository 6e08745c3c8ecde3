#pragma once

#include <optional>
#include <vector>

#include "platform/picture_surface.h"
#include "platform/pixel_rect.h"

namespace vireon::exact {

// A selection in picture pixels: the shared rectangle type, under the engine's own name.
using PixelRect = vireon::PixelRect;

// The pixels of a selection and of the one-pixel ring around it, read once. Points
// outside the picture read as kOutside.
struct SelectionPixels {
  PixelRect rect;
  std::vector<Color> pixels;  // (width + 2) x (height + 2), the ring included

  // x, y relative to the selection's top-left; -1 and width/height reach the ring.
  Color At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y + 1) * static_cast<std::size_t>(rect.Width() + 2) + static_cast<std::size_t>(x + 1)];
  }
};

SelectionPixels ReadSelection(const Picture& picture, PixelRect rect);
SelectionPixels ReadSelection(const PictureSurface& surface, PixelRect rect);

// The selection as the game drew it: at one pixel per game pixel, after undoing an exact
// N x N enlargement. Cell (x, y) of the grid covers the picture pixels from
// (columnStart[x], rowStart[y]) for columnWidth[x] x rowHeight[y] pixels, cut to the
// selection.
struct SelectionGrid {
  int width = 0;
  int height = 0;
  int scale = 1;
  std::vector<Color> colors;
  std::vector<int> columnStart, columnWidth, rowStart, rowHeight;
  // Colours on the selection's outermost rows and columns, and just outside it.
  std::vector<Color> borderColors, ringColors;

  Color At(int x, int y) const { return colors[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

// Finds the largest N of 4, 3 and 2 such that every colour change in the selection lies
// on one grid of N x N blocks, and reduces the selection to one cell per block. With
// `forcedScale` above 0 that scale is used instead (1 keeps every pixel).
SelectionGrid MakeGrid(const SelectionPixels& selection, int forcedScale);

// The selection after undoing a nearest-neighbour enlargement just above 1x (a window a
// little larger than the screen), which MakeGrid cannot tell from a picture that is not
// enlarged: one picture pixel in every few tens repeats the one before it, at a regular
// spacing on both axes, never where the picture changes colour. Nothing when no such
// spacing is convincing; a crisp picture can still fit one by chance, so the caller
// compares readings.
std::optional<SelectionGrid> MakeNearOneGrid(const SelectionPixels& selection);

}  // namespace vireon::exact
