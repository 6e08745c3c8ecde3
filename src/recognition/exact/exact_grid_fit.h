#pragma once

#include <optional>
#include <vector>

namespace vireon::exact {

// The game pixels along one axis of a nearest-neighbour enlargement by any factor (2.37x,
// a window fit): each covers a whole number of picture pixels, some one more than others.
struct AxisBlocks {
  double scale = 1.0;
  std::vector<int> starts;  // first picture pixel of each game pixel, from 0
  // How unlikely the changes fit by chance: each of them, after the first, lands on the
  // first picture pixel of a game pixel with a chance of 1 in the factor, and the factors
  // tried are about as many as the picture pixels they span. The natural logarithm of
  // the odds against chance.
  double evidence = 0;
};

// The coarsest enlargement from kSmallestBlockScale to about 4.5 on whose game pixels
// every colour change of the axis lies (`changes`: positions p where pixel p differs from
// p - 1, ascending, within 1..count-1), or nothing. Below kSmallestBlockScale an
// enlargement repeats so few pixels that a crisp picture fits it by chance.
inline constexpr double kSmallestBlockScale = 1.1;
std::optional<AxisBlocks> FitBlocks(const std::vector<int>& changes, int count);

// Below kSmallestBlockScale (a window a little larger than the screen, 1.03x) a game
// pixel covers one picture pixel, and one picture pixel in every P = s / (s - 1) repeats
// the one before it. The repeats stand at a regular spacing, and none of them may fall
// where the axis changes colour. The fit whose repeats between the first and last change
// are the most, all of them on places without a change: with `scale` 0 at least
// kLeastRepeats of them, the factor sought from kSmallestNearOneScale up; with a known
// `scale` (the other axis's) only their places are sought, and none is required.
// `evidence` weighs the repeats against the share of places without a change, less the
// fits tried.
inline constexpr double kSmallestNearOneScale = 1.01;
inline constexpr int kLeastRepeats = 4;
std::optional<AxisBlocks> FitNearOne(const std::vector<int>& changes, int count, double scale = 0);

}  // namespace vireon::exact
