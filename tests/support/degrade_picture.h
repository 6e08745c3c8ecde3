#pragma once

#include <string>

#include "platform/picture_surface.h"
#include "platform/result.h"

namespace vireon::testing {

// Degradations that pictures pick up on their way from an emulator to a user.

// Resizes with bilinear smoothing, as emulators draw enlarged screens by default. Pixel
// centres map onto pixel centres: output pixel x samples the source at
// (x + 0.5) * width / newWidth - 0.5, clamped to the picture.
Picture ResizeSmoothly(const Picture& picture, int newWidth, int newHeight);

// The picture after saving it as a baseline JPEG of `quality` (1..100, libjpeg's scale,
// with its default 2 x 2 chroma subsampling) and loading it again.
Result<Picture> JpegRoundTrip(const Picture& picture, int quality);

}  // namespace vireon::testing
