#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/picture_surface.h"
#include "platform/result.h"

namespace vireon {

// Decodes a baseline or progressive JPEG (grey, YCbCr, RGB, CMYK and YCCK) with
// libjpeg-turbo. No orientation tag is applied: a screenshot is read pixel for pixel. A
// picture past the size limit is refused from its header. Errors give the reason alone.
Result<Picture> DecodeJpeg(std::span<const std::uint8_t> bytes);

// A JPEG of the picture at the given quality (1 to 100), or the reason it could not be made.
Result<std::vector<std::uint8_t>> EncodeJpeg(const Picture& picture, int quality = 90);

}  // namespace vireon
