#pragma once

#include <cstdint>
#include <vector>

#include "platform/picture_surface.h"
#include "platform/pixel_rect.h"
#include "reading/frame_look.h"

namespace vireon::transcript {

// What a frame may change by without mattering: nothing in a crisp recording, whose held
// frames repeat their pixels exactly; coding noise in a lossy one.
enum class Tolerance { Exact, CodingNoise };

// How much a frame's text area changed at the game's pixels since the frame kept.
enum class Change {
  None,   // within coding noise: the text read before stands
  Some,   // a letter or more: read the frame again
  Scene,  // most of the area: the recording's look may have changed too
};

// Tells whether a frame changed where it matters: the area's colour at the centre of each
// game pixel (one sample per game pixel, after undoing the enlargement), compared with the
// frame kept last; with coding noise tolerated, by brightness, with a tolerance for what
// lossy coding changes from frame to frame. A held line in a lossy recording so costs one
// comparison of the game's pixels, while a letter typed into a box changes its strokes'
// pixels by far more than the noise.
class GamePixelChange {
 public:
  // Compares `area` of `frame` (edges included, on the frame) sampled on `look` with the
  // samples kept; a different area or look always counts as a Scene change. Keeps the new
  // samples unless the change is None, so slow drift is measured from the frame last read.
  Change Compare(const Picture& frame, const PixelRect& area, const reading::FrameLook& look, Tolerance tolerance);

  // Forgets the kept samples: the next frame counts as a Scene change.
  void Forget() { samples_.clear(); }

 private:
  void Sample(const Picture& frame, const PixelRect& area, const reading::FrameLook& look, std::vector<Color>& out) const;

  PixelRect area_;
  reading::FrameLook look_;
  std::vector<Color> samples_;
  std::vector<Color> next_;
};

}  // namespace vireon::transcript
