#pragma once

#include <cstdint>
#include <vector>

#include "recognition/exact/exact_grid.h"

namespace vireon::exact {

// The colours of a selection grid, numbered in order of first appearance.
struct ColorCensus {
  std::vector<Color> colors;
  std::vector<int> counts;
  std::vector<int> ids;  // one per grid cell
  // Colours on the selection's border that the ring just outside confirms (all border
  // colours when the ring lies outside the picture), and the outside value.
  std::vector<bool> background;
  // Per colour, the 2 x 2 windows of the grid that hold it one or three times: the
  // corners of its shapes. Glyphs have many; lines, bands of a gradient and filled boxes
  // have four or none.
  std::vector<int> corners;
};

ColorCensus TakeCensus(const SelectionGrid& grid);

// Sets of colour ids to try as ink, most likely first: all colours that are not
// background, then all but one, each alone, and small groups of those with most corners.
std::vector<std::vector<int>> CandidateInkSets(const ColorCensus& census);

// For a selection whose background sets left nothing readable: the text colour may also
// appear on the border. Tries each of the commonest border colours but the first, alone,
// with all other colours, and with one or two of those with most corners.
std::vector<std::vector<int>> FallbackInkSets(const ColorCensus& census);

// Which grid cells are ink.
struct InkMask {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> ink;
  bool At(int x, int y) const { return ink[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] != 0; }
};

InkMask MakeInkMask(const SelectionGrid& grid, const ColorCensus& census, const std::vector<int>& inkSet);

// Clears every vertical run of ink longer than `cellHeight`: no glyph draws one, and the
// sides of frames and boxes would otherwise join all the lines beside them into one.
void RemoveTallRuns(InkMask& mask, int cellHeight);

// The colours that may be text anywhere in a picture, most corners first: those with at
// least `minimumCorners` corners that cover at most half of it.
std::vector<int> TextColors(const ColorCensus& census, int minimumCorners);

}  // namespace vireon::exact
