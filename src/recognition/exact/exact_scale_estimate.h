#pragma once

#include <vector>

#include "recognition/exact/exact_ink_model.h"

namespace vireon::exact {

// How the game's pixels lie on the picture along one axis: game pixel i is centred on
// picture coordinate phase + i * scale, where picture pixel x is centred on x.
struct AxisGrid {
  double scale = 1.0;
  double phase = 0.0;  // in [-0.5, scale - 0.5)

  double Centre(int i) const { return phase + i * scale; }
};

// How the picture was enlarged: each picture pixel a mix of the game pixels around it, or
// a copy of the nearest one.
enum class Enlargement { Smooth, Blocks };

struct PixelGrid {
  AxisGrid x, y;
  Enlargement enlargement = Enlargement::Smooth;
};

// Candidate enlargements (integer or not) from the ink likelihoods, most likely first:
// enlargements whose game pixels explain the picture better than enlargements near them
// do (the deepest dips of the misfit), their halves (a grid of every second game pixel
// fits nearly as well), and last 1. From 1 to kLargestEnlargement; the work is bounded by
// sampling a fixed number of rows and columns over a short stretch.
inline constexpr double kLargestEnlargement = 4.5;
std::vector<double> CandidateEnlargements(const LikelihoodMap& map);

// The grid near enlargement `centre` that fits the whole selection best, with the phase
// of each axis (game pixels are taken as square), and whether blocks or smoothing made it.
PixelGrid FitGrid(const LikelihoodMap& map, double centre);

// The likelihoods of the game pixels: for a smooth enlargement the values whose
// enlargement comes closest to the picture's (undoing the smoothing), for blocks the mean
// of each block.
LikelihoodMap Resample(const LikelihoodMap& map, const PixelGrid& grid);

}  // namespace vireon::exact
