#pragma once

#include <vector>

#include "exact_ink_model.h"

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

// Candidate grids for the enlargement (integer or not) and phase, from the ink
// likelihoods: enlargements at which the likelihoods at game-pixel centres come out
// crisper than at enlargements near them, their halves and thirds (a grid of every other
// game pixel reads as crisp as the true one), and 1. Each is fitted over the whole
// selection per axis. Enlargements from 1 to kLargestEnlargement are considered; the work
// is bounded by sampling a fixed number of rows and columns. The reader picks among the
// candidates by how well the font explains what each one reads.
inline constexpr double kLargestEnlargement = 4.5;
std::vector<PixelGrid> CandidatePixelGrids(const LikelihoodMap& map);

// The likelihoods of the game pixels: for a smooth enlargement the values whose
// enlargement comes closest to the picture's (undoing the smoothing), for blocks the mean
// of each block.
LikelihoodMap Resample(const LikelihoodMap& map, const PixelGrid& grid);

}  // namespace vireon::exact
