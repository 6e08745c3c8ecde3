#pragma once

#include <cstdint>
#include <vector>

#include "platform/pixel_rect.h"
#include "transcript/game_pixel_change.h"

namespace vireon::transcript {

// The parts of a frame to read again after a change that touched a few game pixels: the
// changed pixels grown over the ink that lies near them (the rest of the words and lines
// they belong to), with a margin of background, in picture pixels within `area`; one part
// for each group of changes far apart. Text outside them did not change and keeps what
// was read of it. `now` and `before` are the samples of the two frames; ink is told from
// the most common value of `now`, the background, as the change is: by more than the
// tolerance. Nothing when nothing changed.
std::vector<PixelRect> ChangedRegions(const GamePixels& now, const std::vector<std::uint32_t>& before, double enlargement,
                                      const PixelRect& area);

}  // namespace vireon::transcript
