#pragma once

#include <cstddef>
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

// The area's game pixels as sampled: one value per game pixel, row by row, at the picture
// columns and rows of their centres. A value is the colour (exact) or the brightness
// (coding noise tolerated).
struct GamePixels {
  std::vector<int> columns;  // picture x of each sampled column
  std::vector<int> rows;     // picture y of each sampled row
  std::vector<std::uint32_t> values;
  Tolerance tolerance = Tolerance::Exact;

  std::uint32_t At(std::size_t column, std::size_t row) const { return values[row * columns.size() + column]; }
  // Whether two values differ by more than the tolerance allows.
  bool Differ(std::uint32_t a, std::uint32_t b) const;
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
  // samples kept; a different area, look or tolerance always counts as a Scene change.
  // Keeps the new samples unless the change is None, so slow drift is measured from the
  // frame last read.
  Change Compare(const Picture& frame, const PixelRect& area, const reading::FrameLook& look, Tolerance tolerance);

  // After a Some change: the samples of the frame kept, and those of the frame kept before
  // it (the same game pixels), whose difference is what changed.
  const GamePixels& Kept() const { return kept_; }
  const std::vector<std::uint32_t>& Before() const { return next_; }

  // Forgets the kept samples: the next frame counts as a Scene change.
  void Forget() { kept_.values.clear(); }

 private:
  void Place(const Picture& frame, const PixelRect& area, const reading::FrameLook& look, Tolerance tolerance);

  // Where the samples lie, worked out once for an area, a look and a frame width.
  PixelRect area_;
  reading::FrameLook look_;
  int frameWidth_ = 0;
  std::vector<std::size_t> rowStarts_;  // index of each sampled row's first pixel in the frame
  GamePixels kept_;
  std::vector<std::uint32_t> next_;
};

}  // namespace vireon::transcript
