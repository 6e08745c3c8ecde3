#pragma once

#include <optional>

#include "recognition/exact/exact_grid.h"

namespace vireon::exact {

// Emulators that imitate a handheld's screen darken one row (scanlines) or one row and one
// column (an LCD grid) of every enlarged game pixel: each such line is the line beside it,
// darker by one factor. Returns the selection with those lines given back the colours of
// the lines they darken, so that the picture is a plain enlargement again; nothing for a
// selection without such a pattern.
std::optional<SelectionPixels> WithoutDarkenedLines(const SelectionPixels& selection);

}  // namespace vireon::exact
