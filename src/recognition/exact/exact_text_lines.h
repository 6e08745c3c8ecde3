#pragma once

#include <cstddef>
#include <vector>

#include "recognition/exact/exact_font_index.h"
#include "recognition/exact/exact_layout_rule.h"
#include "recognition/exact/exact_region.h"

namespace vireon::exact {

// How much a glyph's ink alone says that text stands there. Ink that a frame line, a bar,
// a filled box or a speck of scenery draws as well (every inked column alike, or only a
// few pixels) is weak: such glyphs are read only beside strong ones.
enum class Evidence { Weak, Strong };

Evidence EvidenceOf(const GlyphClass& glyphClass);

// A run of one line's items that reads as text: items [first, end) of line `line`, from
// grid column `left` to `right` (inclusive). It holds at least one strong glyph; weak
// glyphs stand at its ends only where they are spaced as the font spaces text, and
// unexplained ink only between its glyphs.
struct TextSpan {
  int line = 0;
  std::size_t first = 0;
  std::size_t end = 0;
  int left = 0;
  int right = 0;
};

// The spans of text in every line of `region`, line by line and left to right. A gap of
// blank columns wider than a few spaces ends a span. `rule` may be LayoutKind::None.
std::vector<TextSpan> FindTextSpans(const ExactFontIndex& index, const RegionReading& region, const LayoutRule& rule);

// The region with only the items of `spans` (of that region, in order): lines without a
// span are left out, and the totals count what is left.
RegionReading KeepSpans(const ExactFontIndex& index, const RegionReading& region, const std::vector<TextSpan>& spans);

// The distance one space adds under `rule`, or the font's space advance without one.
int SpaceStepOf(const ExactFontIndex& index, const LayoutRule& rule);

}  // namespace vireon::exact
