#pragma once

#include <optional>

#include "platform/picture_surface.h"

namespace vireon::exact {

// Gives back the game's own pixels of a screen that a smoothing scaler enlarged: each
// picture pixel of a bilinear enlargement is a known mix of the two or four game pixels
// nearest its centre (game pixel i centred on (i + 0.5) * scale - 0.5, the sides held at
// the screen's edge), so the game's pixels are the least-squares answer to those mixes,
// found axis by axis. The colours near a much commoner colour are then taken as that
// colour, as the picture's rounding leaves a step or two on each.
// `crop` is the screen's box alone, `gameWidth` x `gameHeight` its size in game pixels.
// Nothing when the crop is not an enlargement (smaller than the game's size) or when the
// pixels given back, enlarged again, do not make the crop (another scaler, lossy coding,
// a box off by a pixel): the screen is then read as the degraded picture it is.
// Time and memory in proportion to the crop's area.
std::optional<Picture> RestoreSmoothedScreen(const Picture& crop, int gameWidth, int gameHeight);

}  // namespace vireon::exact
