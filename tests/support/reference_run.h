#pragma once

#include "platform/picture_surface.h"
#include "recognition/classic/session_state.h"
#include "platform/text_holder.h"

namespace vireon::testing {

// The recognition run written plainly from its algorithm: every pixel read through
// ReadPixel, the census scanning its whole list for each pixel, segmentation testing
// each pixel against each ink colour again in every pass, and every glyph tried in font
// order with two substring searches. The engine must give exactly the same text, boxes,
// marks and last corner; tests and benchmarks compare against this.
//
// Corners are whole numbers here. Each band's first box starts at the rectangle's left
// edge, as in the engine.
bool ReferenceRun(SessionState& state, PictureSurface& screenshot, TextHolder& text, int anchorX, int anchorY,
                  bool reversed, int cornerX, int cornerY);

}  // namespace vireon::testing
