#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "font/nftr_decoder.h"

namespace vireon::exact {

// How a game moves from one glyph to the next. Every rule adds a fixed spacing s:
//   FixedPitch          cells stand s pixels apart
//   AdvanceWithLeft     the pen moves by the glyph's advance + s; cells are drawn at pen + left
//   Advance             the same, cells drawn at the pen
//   GlyphWidthWithLeft  the pen moves by the glyph width + s; cells are drawn at pen + left
//   GlyphWidth          the same, cells drawn at the pen
//   InkGap              s blank columns between one glyph's ink and the next one's
enum class LayoutKind { None, FixedPitch, AdvanceWithLeft, Advance, GlyphWidthWithLeft, GlyphWidth, InkGap };

struct LayoutRule {
  LayoutKind kind = LayoutKind::None;
  int spacing = 0;
  // What one space adds to the distance between two glyphs.
  int spaceStep = 0;
  // How many neighbouring glyph pairs the rule was estimated from, and how many fit it.
  int pairs = 0;
  int fitting = 0;
};

// A glyph where the reader placed it, in columns of the selection grid.
struct PlacedGlyph {
  int inkX = 0;       // first ink column
  int inkWidth = 0;
  int firstInkColumn = 0;  // of the glyph's cell
  GlyphMetrics metrics;

  int CellX() const { return inkX - firstInkColumn; }
};

// The distance between the cells of `a` and of the next glyph `b` that `kind` predicts
// apart from its spacing.
int PredictedDistance(LayoutKind kind, const PlacedGlyph& a, const PlacedGlyph& b);

// Picks the rule under which the most neighbouring pairs share one spacing. `space` is the
// space glyph's metrics (or the font's default widths), used for the space step.
LayoutRule EstimateRule(const std::vector<std::pair<PlacedGlyph, PlacedGlyph>>& neighbours, const GlyphMetrics& space);

// Under `rule`, how many spaces stand between `a` and the next glyph `b`: 0 for plain
// neighbours, nothing when their distance does not fit the rule.
std::optional<int> SpacesBetween(const LayoutRule& rule, const PlacedGlyph& a, const PlacedGlyph& b);

}  // namespace vireon::exact
