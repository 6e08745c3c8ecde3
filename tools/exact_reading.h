#pragma once

#include "recognition/exact/exact_font_index.h"
#include "tools/ocr_options.h"
#include "tools/ocr_output.h"
#include "platform/memory_surface.h"

namespace vireon::ocr {

// The marks of the exact engine: the ink of every character it read in one colour (the
// one the classic engine gives black ink), and in red the ink of each placeholder, that is
// ink no glyph explains or a glyph that maps to no character.
inline constexpr Color kReadInkMark = 0x7FFFFF;
inline constexpr Color kPlaceholderInkMark = PackColor(255, 0, 0);

// Reads the selection between the points with the exact engine and marks the ink it used
// on `surface`, which shows `picture`. The selection is cut to the picture first: pixels
// beyond it are background to this engine, and a selection far outside would otherwise
// cost memory for nothing.
ImageOutcome ReadWithExactEngine(const exact::ExactFontIndex& font, const Picture& picture,
                                 const SelectionPoints& points, MemorySurface& surface);

// Reads the whole of `picture` with the exact engine as blocks of text in reading order,
// with no selection, and marks the ink it used on `surface`, which shows `picture`.
ImageOutcome ReadScreenWithExactEngine(const exact::ExactFontIndex& font, const Picture& picture, MemorySurface& surface);

}  // namespace vireon::ocr
