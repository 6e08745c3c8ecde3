#include "capture/capture_area.h"

#include <algorithm>
#include <cmath>

namespace vireon {
namespace {

int WholePixel(float value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace

CaptureArea OrderCorners(float anchorX, float anchorY, float releaseX, float releaseY) {
  const int x1 = WholePixel(anchorX);
  const int x2 = WholePixel(releaseX);
  const int y1 = WholePixel(anchorY);
  const int y2 = WholePixel(releaseY);
  const int xlo = std::min(x1, x2);
  const int ylo = std::min(y1, y2);
  return CaptureArea{xlo, ylo, std::max(x1, x2) - xlo, std::max(y1, y2) - ylo};
}

}  // namespace vireon
