#pragma once

#include <vector>

#include "platform/picture_surface.h"
#include "recognition/exact/exact_grid.h"

namespace vireon::exact {

// Where the text of a degraded picture (smoothed, JPEG, a frame of a lossy recording)
// probably stands: boxes around ink that stands out from the background, a line or a
// block of lines each, with a margin for the blur around the strokes. A degraded picture
// has too many colours to be searched one colour at a time; these boxes let the tolerant
// reading, which needs a selection, read it as if the user had dragged over each block.
// `cellHeight` is the font's, at 1x. Top to bottom, then left to right.
std::vector<PixelRect> DegradedTextBoxes(const Picture& picture, int cellHeight);

}  // namespace vireon::exact
