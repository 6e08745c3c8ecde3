#pragma once

#include "recognition/exact/exact_reader.h"
#include "recognition/exact/exact_region.h"

namespace vireon::exact {

// Turns the line readings into characters and text: picks one glyph among those with the
// same ink, or with the ink of the item's look-alikes (by the layout rule, then by shades, then by the script of the neighbours,
// then by how common the character is in game text, then the lowest index), makes one placeholder of each run of unexplained ink, places
// spaces in gaps of at least one space step, and maps everything back to picture pixels.
void AssembleReading(const ExactFontIndex& index, const SelectionGrid& grid, const RegionReading& region, const LayoutRule& rule,
                     const ExactOptions& options, ExactReading& reading);

}  // namespace vireon::exact
