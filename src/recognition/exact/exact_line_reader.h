#pragma once

#include <cstdint>
#include <vector>

#include "recognition/exact/exact_budget.h"
#include "recognition/exact/exact_font_index.h"
#include "recognition/exact/exact_layout_rule.h"

namespace vireon::exact {

// One piece of a line reading: a glyph class whose ink box starts at column x, or a run
// of columns whose ink no glyph explains.
struct LineItem {
  enum class Kind { Glyph, Unexplained };
  Kind kind = Kind::Glyph;
  int classId = -1;
  int x = 0;
  int width = 0;  // columns covered
  // Glyph classes the picture cannot tell from `classId` on a degraded picture, each at
  // its own columns: ink that differs in at most kLookAlikePixels pixels, explaining the
  // picture about as well. The assembly chooses among them all by context.
  struct LookAlike {
    int classId = -1;
    int x = 0;
    int width = 0;
  };
  std::vector<LookAlike> lookAlikes;
};

// Glyphs whose ink, over the same columns, differs in no more pixels than this are
// look-alikes wherever the picture is too blurred to tell those pixels apart.
inline constexpr int kLookAlikePixels = 2;

struct LineReading {
  int top = 0;  // grid row of the cells' top
  int lastRow = 0;  // the last grid row whose ink was read
  std::vector<ColumnMask> columns;  // the ink that was read, one mask per grid column
  std::vector<LineItem> items;
  int explainedInk = 0;
  int unexplainedInk = 0;
  int glyphs = 0;
  int layoutMisfits = 0;  // neighbouring glyphs whose distance breaks the layout rule

  // Lower is better: unexplained ink first, then layout misfits, then the glyph count.
  std::int64_t Cost() const {
    return (std::int64_t{unexplainedInk} << 32) + (std::int64_t{layoutMisfits} << 16) + glyphs;
  }
};

// Reads one line of ink columns (bit r = row r below the line's top) left to right.
// Every column is explained by exactly matching glyph columns, or left unexplained; among
// the readings that leave the least ink unexplained it takes the one with the fewest
// layout misfits under `rule` (when given), then the fewest glyphs. A glyph's last column
// may hold part of the next glyph's first column as well. Every candidate and every
// predecessor weighed is taken from `budget`; once it is spent the line is finished with
// the candidates found so far.
LineReading ReadLine(const ExactFontIndex& index, const std::vector<ColumnMask>& columns, const LayoutRule* rule, WorkBudget& budget);

}  // namespace vireon::exact
