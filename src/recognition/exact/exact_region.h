#pragma once

#include <vector>

#include "recognition/exact/exact_font_index.h"
#include "recognition/exact/exact_ink.h"
#include "recognition/exact/exact_line_reader.h"

namespace vireon::exact {

struct RegionReading {
  std::vector<LineReading> lines;  // top to bottom
  int explainedInk = 0;
  int unexplainedInk = 0;
  int glyphs = 0;
};

// Finds the text lines of an ink mask from the top down and reads each one. A line's
// cell top is tried at every row that the first ink rows of the font's glyphs allow;
// the best reading wins, and a tie goes to the top that keeps the line pitch of the
// lines that were not in doubt. A line takes all the ink of its rows. Once `budget` is
// spent no further line is read.
RegionReading ReadRegion(const ExactFontIndex& index, const InkMask& mask, const LayoutRule* rule, WorkBudget& budget);

// Neighbouring glyphs of a reading, for estimating the layout rule. Glyphs whose
// look-alikes sit differently in their cells would lend false evidence, so they are left
// out while enough other pairs remain.
// The cell tops a band of ink from bandTop to bandBottom can stand at: one per row where
// some glyph's ink starts, or the band's own edge when no glyph fits.
std::vector<int> CandidateTops(const ExactFontIndex& index, int bandTop, int bandBottom);

std::vector<std::pair<PlacedGlyph, PlacedGlyph>> LayoutNeighbours(const ExactFontIndex& index, const RegionReading& region);

}  // namespace vireon::exact
