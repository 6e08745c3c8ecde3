#pragma once

#include "recognition/exact/exact_font_index.h"
#include "recognition/exact/exact_reader.h"

namespace vireon::exact {

// A block found in a whole picture is text only when the font's glyphs explain at least
// this share of its ink. A line of text read right leaves nothing over, a doubtful
// character on a degraded picture leaves a few pixels, and one letter the font lacks in a
// short word ("VI?E") leaves a quarter; scenery, icons, portraits and an emulator's own
// interface are explained only in patches (an edge here, a dot there), mostly by plain
// strokes, which IsTextBlock weighs apart. Seven parts in ten keeps a word with one
// unknown letter in four and every line of the corpus, and drops the blocks that read as
// pages of placeholders.
inline constexpr int kTextExplainedPercent = 70;

// Glyphs that scenery draws by itself: a rectangle of ink at least nine tenths full (bars,
// rules, underscores, dashes, heavy box-drawing lines, full blocks, square dots) or a speck of at most 6
// pixels of box or 8 of ink (commas, apostrophes, pairs of dots). Posts, rails, tile edges and stars read as these;
// text uses them too, but among letters.
bool IsPlainStroke(const ExactFontIndex& index, std::uint32_t glyph);

// Whether a block read from a whole picture is text: its glyphs explain at least
// kTextExplainedPercent of its ink, less than half of the ink its glyphs explain is that
// of plain strokes or of glyphs without a character (counted by ink, so the thin 'l' and
// 'i' of a small font count for little beside the letters around them), fewer than two
// in three of its glyphs are such, and no one glyph makes two in three of its glyphs when
// it comes four times or more; and its ink is at least half a cell tall or wide. By the
// first rule the ink left to placeholders is at most
// three sevenths of what the glyphs explain, so the characters a whole picture gives are
// bounded by the ink its glyphs explain.
bool IsTextBlock(const ExactFontIndex& index, const ExactReading& reading);

// The picture pixels of a reading's ink, edges included; empty when it has none.
PixelRect InkBox(const ExactReading& reading);

}  // namespace vireon::exact
