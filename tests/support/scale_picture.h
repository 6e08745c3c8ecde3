#pragma once

#include "platform/picture_surface.h"

namespace vireon::testing {

// What emulators, screenshot tools and players do to a game's pixels on the way to a user,
// drawn in code.

// The resampling kernels of ordinary image scalers.
enum class ScaleKernel { Nearest, Bilinear, Bicubic, Lanczos };

// Enlarges by `factor` (any value of at least 1; the size is rounded to whole pixels) with
// the kernel, pixel centres mapped onto pixel centres as image scalers map them. Bicubic
// is Keys' kernel with a = -0.5, Lanczos has three lobes; both ring and are clamped.
Picture ScalePicture(const Picture& picture, double factor, ScaleKernel kernel);

// The EPX / Scale2x rule: each pixel becomes 2 x 2, a corner taking a neighbour's colour
// where the two neighbours beside that corner agree and the other two differ.
Picture Scale2x(const Picture& picture);

// LCD looks over a nearest-neighbour enlargement by `factor`: every factor-th row
// (Scanlines), or row and column (Grid), darkened by `darkening` (0..1).
enum class LcdPattern { Scanlines, Grid };
Picture LcdLook(const Picture& picture, int factor, LcdPattern pattern, double darkening);

// Handheld-screen colour correction as emulators offer it: channels mixed towards each
// other by `mixing` (0 keeps them), then a gamma curve (1 keeps them).
Picture CorrectColours(const Picture& picture, double mixing, double gamma);

}  // namespace vireon::testing
