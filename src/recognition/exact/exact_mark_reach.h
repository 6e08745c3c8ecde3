#pragma once

#include <functional>

#include "recognition/exact/exact_reader.h"

namespace vireon::exact {

// The pixels of any rectangle of the picture being read.
using SelectionSource = std::function<SelectionPixels(PixelRect)>;

// Reads `rect` as ReadExact does, and where ink touches its top or bottom edge, also
// reads it reaching half a cell further that way (within `bounds`): marks above and below
// letters (rings, diaereses, stacked accents, dots) belong to their letter even beyond a
// tight selection. The wider reading is taken only where it reads as many lines, no fewer
// glyphs, no more placeholders and no more unexplained ink, and explains more ink.
ExactReading ReadReachingMarks(const ExactFontIndex& index, const SelectionSource& source, PixelRect bounds, PixelRect rect,
                               const ExactOptions& options);

}  // namespace vireon::exact
