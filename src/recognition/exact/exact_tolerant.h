#pragma once

#include "recognition/exact/exact_reader.h"

namespace vireon::exact {

// Reads a selection that smoothing, compression or an enlargement by any factor has
// blurred: finds the picture's pure colours and the game's pixel grid, turns every game
// pixel into a likelihood of ink, and reads glyphs by how well they explain those.
// Characters carry a confidence below 1 where glyph and picture disagree.
// Takes its work from `budget`, and ends with the best reading found when it is spent.
ExactReading ReadTolerant(const ExactFontIndex& index, const SelectionPixels& selection, const ExactOptions& options, WorkBudget& budget);

}  // namespace vireon::exact
