#pragma once

#include <cstdint>
#include <vector>

#include "recognition/classic/color_census.h"
#include "recognition/classic/glyph_matcher.h"
#include "platform/picture_surface.h"
#include "recognition/classic/segmentation.h"
#include "recognition/classic/selection_pixels.h"
#include "recognition/classic/session_state.h"
#include "recognition/classic/text_assembly.h"
#include "platform/text_holder.h"

namespace vireon {

// How far beyond the surface's edges a selection is read. Columns and rows further out read
// kOutside like the nearer ones, so only the number of blank boxes made of them could
// change; the reach is a multiple of 60 and rectangles are pulled in by multiples of 60,
// which keeps every thickness from 1 to 5 placing its boundaries on the same columns.
inline constexpr std::int32_t kSelectionReach = 8160;

// Orders the anchor and the given corner into an inclusive rectangle (a corner equal to the
// anchor gives one pixel). Coordinates are rounded to whole pixels, halves to even, and
// kept within kCoordinateLimit. NormaliseRectangle then pulls a rectangle reaching further
// than kSelectionReach beyond the surface in, as described there.
ClassicRect OrderRectangle(float anchorX, float anchorY, float cornerX, float cornerY);
ClassicRect NormaliseRectangle(float anchorX, float anchorY, float cornerX, float cornerY, int surfaceWidth,
                             int surfaceHeight);

// What a run saw and produced, for the command-line tool's report and for tests.
struct RunReport {
  ClassicRect rectangle;                 // the rectangle read
  ColorList colors;                    // the sorted census; position 0 is the placeholder
  std::vector<RecordOutcome> records;  // one per record of the box list, from position 1
};

// One recognition run on the selection between the anchor and (cornerX, cornerY):
// clears the marks of earlier runs on `screenshot`; then, when a font is loaded, takes the
// colour census of the rectangle, sorts it, cuts the rectangle into character boxes
// (stored in state.charBoxes), sets `text` to the recognised text (each line followed by
// "\r\n"), marks the ink of every box on `screenshot` and stores the corner, unchanged, as
// state.lastCornerX/Y. The settings are read from state.settings; `order` is the reversed
// colour check.
//
// Returns false, with the text, the box list and the last corner untouched, when no font is
// loaded (header tag other than "RTFN"); the marks are cleared all the same. `report`, when
// given, receives the rectangle in both cases and the census and the records on success.
// `matcher` defaults to the session's glyph index, or to the reference matcher over the
// session's font while it has none.
bool RunRecognition(SessionState& state, PictureSurface& screenshot, TextHolder& text, float anchorX, float anchorY,
                    ColorOrder order, float cornerX, float cornerY, RunReport* report = nullptr,
                    const GlyphMatcher* matcher = nullptr);

}  // namespace vireon
