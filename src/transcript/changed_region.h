#pragma once

#include "platform/pixel_rect.h"
#include "transcript/game_pixel_change.h"

namespace vireon::transcript {

// The part of a frame to read again after a change that touched a few game pixels: the
// changed pixels grown over the ink that lies near them (the rest of the words and lines
// they belong to), with a margin of background, in picture pixels within `area`. Text
// outside it did not change and keeps what was read of it. Ink is told from the most
// common value of the game pixels, the background, as the change is: by more than the
// tolerance.
PixelRect ChangedRegion(const GamePixels& pixels, const GamePixelBox& changed, double enlargement, const PixelRect& area);

}  // namespace vireon::transcript
