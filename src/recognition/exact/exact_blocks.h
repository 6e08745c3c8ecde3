#pragma once

#include <string>
#include <vector>

#include "recognition/exact/exact_font_index.h"
#include "recognition/exact/exact_grid.h"
#include "recognition/exact/exact_reader.h"
#include "platform/picture_surface.h"

namespace vireon::exact {

// One block of text: lines that follow one another at the font's line spacing and share
// columns, such as the text of one dialogue box or a status line.
struct ExactBlock {
  // The picture pixels of the block's ink, edges included.
  PixelRect box;
  // The block's text, characters and lines (numbered from 0 within the block).
  ExactReading reading;
};

struct ExactScreen {
  std::vector<ExactBlock> blocks;  // top to bottom, then left to right
  // Each block's text, one after the other with an empty line between them.
  std::u16string text;
  int scale = 1;
  // A spent budget ended the reading early: the blocks are those found until then.
  BudgetStop stopped = BudgetStop::None;
  // Units of work the reading took (see BudgetLimits).
  std::int64_t work = 0;
};

// Reads a whole picture with no selection: finds every block of text the font draws, in
// any colour, on any background, and leaves out frames, scenery and ink that no glyph
// explains. Each colour of the picture that may be text is read on its own; where blocks
// of several colours overlap, the one whose glyphs explain more ink is kept. The whole
// reading shares one budget (options.limits, or BudgetLimits::ForArea of the picture).
ExactScreen ReadScreen(const ExactFontIndex& font, const Picture& picture, const ExactOptions& options = {});

}  // namespace vireon::exact
