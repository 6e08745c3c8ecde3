#pragma once

#include "exact_ink_model.h"

namespace vireon::exact {

// How the game's pixels lie on the picture along one axis: game pixel i is centred on
// picture coordinate phase + i * scale, where picture pixel x is centred on x.
struct AxisGrid {
  double scale = 1.0;
  double phase = 0.0;  // in [-0.5, scale - 0.5)

  double Centre(int i) const { return phase + i * scale; }
};

struct PixelGrid {
  AxisGrid x, y;
};

// Estimates the enlargement (integer or not) and the grid's phase from the ink
// likelihoods: the grid whose game-pixel centres read the crispest likelihoods, the
// smallest enlargement among nearly equal ones (a grid of every other game pixel reads as
// crisp as the true one). Enlargements from 1 to kLargestEnlargement are considered; the
// work is bounded by sampling a fixed number of rows and columns.
inline constexpr double kLargestEnlargement = 4.5;
PixelGrid EstimatePixelGrid(const LikelihoodMap& map);

// The likelihoods at each game pixel's centre, interpolated between picture pixels.
LikelihoodMap Resample(const LikelihoodMap& map, const PixelGrid& grid);

}  // namespace vireon::exact
