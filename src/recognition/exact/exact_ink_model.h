#pragma once

#include <cstdint>
#include <vector>

#include "recognition/exact/exact_grid.h"

namespace vireon::exact {

// The pure colours of a selection: peaks of its colour histogram that stand apart from
// each other. Smoothing and JPEG make every other colour a mix of two of them.
struct ColorModes {
  std::vector<Color> colors;  // commonest first
  int background = -1;         // index of the mode most of the selection's border shows
  // The modes that stand out from the background enough to be text, farthest first: ink
  // before shades and shadows.
  std::vector<int> byContrast;
};

ColorModes FindColorModes(const SelectionPixels& selection);

// Which modes are ink: each pixel's likelihood of being ink is the share of ink modes in
// the two-mode mix that comes closest to its colour. Scaled 0..255.
class InkModel {
 public:
  InkModel(const ColorModes& modes, std::vector<bool> inkModes);

  std::uint8_t Likelihood(Color color);

 private:
  std::uint8_t Compute(Color color) const;

  std::vector<Color> colors_;
  std::vector<bool> ink_;
  // Computed likelihoods by colour with 6 bits per channel; kUnknown until first asked.
  std::vector<std::uint16_t> cache_;
};

// A selection's pixels as ink likelihoods (0..255), at picture resolution.
struct LikelihoodMap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> values;
  int At(int x, int y) const { return values[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

LikelihoodMap MakeLikelihoodMap(const SelectionPixels& selection, InkModel& model);

// Whether the selection shows smoothing or compression: many different colours that lie
// between the two colours on either side of them, where a crisp picture has only its few
// shades there.
bool LooksDegraded(const SelectionPixels& selection);

// Whether anything in the selection stands out: its colours spread further than lossy
// coding spreads a flat background, in some channel. A selection without is blank.
bool HoldsInk(const SelectionPixels& selection);

}  // namespace vireon::exact
