#pragma once

namespace vireon::reading {

// How a recording shows the game's picture: the enlargement and where the game's pixels
// lie on the frame, found once on a frame that holds enough text and given to the
// readings of the frames after it, which then skip estimating it. Picture coordinates.
struct FrameLook {
  double enlargement = 1.0;  // picture pixels per game pixel, not always whole
  // Where the centre of the game's pixel 0 lies along each axis: in [-0.5, enlargement - 0.5).
  double phaseX = 0.0;
  double phaseY = 0.0;
  // Whether each game pixel is a block of equal picture pixels (before coding) or smoothed.
  enum class Enlarging { Smoothed, Blocks };
  Enlarging enlarging = Enlarging::Smoothed;

  // The picture coordinate of game pixel `i`'s centre.
  double CentreX(int i) const { return phaseX + i * enlargement; }
  double CentreY(int i) const { return phaseY + i * enlargement; }

  friend bool operator==(const FrameLook&, const FrameLook&) = default;
};

}  // namespace vireon::reading
