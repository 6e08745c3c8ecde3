#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/picture_surface.h"
#include "reading/reading_font.h"
#include "reading/reading_result.h"

namespace vireon::reading {

struct SelectionDrag;

// Readings with several fonts at once, for games that draw their dialogue in one font and
// their numbers or titles in another. Only the exact engine reads so; a font without an
// exact side takes no part, and with none at all nothing is read (ReadStatus::NoFont).
//
// Each font reads with the budget one reading of the same picture has, so a reading with
// N fonts does at most the work of N readings. One that a budget stopped makes the whole
// reading say so (Unread::TimeBudget or MemoryBudget), with everything read until then.

// The whole picture: each font finds the blocks of text it draws, and each block is taken
// from the font whose glyphs explain its ink better (ExplainsBetter over the ink marked in
// the block). Blocks of different fonts whose boxes overlap are the same text, read well
// by one font and badly by the other, so only the better of them is kept, as the exact
// engine keeps one of a picture's overlapping blocks. The blocks come in reading order,
// each naming its font (ReadBlock::font, the font's path); marks are listed, not painted.
Reading ReadWithFonts(std::span<const ReadingFont> fonts, const Picture& picture);

// One font's reading of a whole picture, as ReadWithFonts gathers them.
struct FontReading {
  std::string font;  // the font's path
  Reading reading;   // a whole-picture reading, with its blocks and their marks listed
};

// What ReadWithFonts makes of the readings of one picture by each font, in the fonts'
// order: the blocks kept, their text, characters and marks, and the outcome. Readings
// without blocks (no font) take no part; with none left the result is ReadStatus::NoFont.
Reading CombineFontReadings(std::vector<FontReading> readings);

// A selection: each font reads all of it, and the reading whose glyphs explain its ink
// better is given whole, its font named in Reading::font when it read any characters.
// Marks earlier runs left on `surface` are cleared.
Reading ReadWithFonts(std::span<const ReadingFont> fonts, PictureSurface& surface, const SelectionDrag& selection);

}  // namespace vireon::reading
