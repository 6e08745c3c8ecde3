#pragma once

#include <vector>

#include "recognition/exact/exact_font_index.h"
#include "recognition/exact/exact_ink.h"
#include "recognition/exact/exact_layout_rule.h"
#include "recognition/exact/exact_region.h"
#include "recognition/exact/exact_text_lines.h"

namespace vireon::exact {

// One choice of ink colours, read: every line its ink holds, and the text among them.
struct InkTrial {
  std::vector<int> inkSet;
  InkMask mask;
  RegionReading all;
  std::vector<TextSpan> spans;  // of `all`
  RegionReading text;           // `all` cut to its spans
};

// Reads the ink of `inkSet` under `rule` (LayoutKind::None before one is known), within
// `budget`.
InkTrial ReadInkSet(const ExactFontIndex& index, const SelectionGrid& grid, const ColorCensus& census, std::vector<int> inkSet,
                    const LayoutRule& rule, WorkBudget& budget);

// Whether text reading `a` beats `b`: more ink explained net of what its text leaves
// unexplained; then less unexplained; then fewer glyphs. Ink outside text does not count,
// so a frame or scenery in the ink colours neither helps nor hurts.
bool BetterText(const RegionReading& a, const RegionReading& b);

// The layout rule of a text reading. Too few neighbouring glyphs prove no rule, so a
// single glyph or a short word is read without one.
LayoutRule LearnRule(const ExactFontIndex& index, const RegionReading& text);

}  // namespace vireon::exact
