#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/picture_surface.h"
#include "platform/result.h"

namespace vireon {

// Decodes a PNG of any colour type and depth with libpng. Colours are taken as stored:
// no gamma or colour profile is applied, alpha and transparency are dropped, 16-bit
// channels are scaled to 8. A picture past the size limit is refused from its header,
// before its pixels are decoded. Errors give the reason alone.
Result<Picture> DecodePng(std::span<const std::uint8_t> bytes);

// An 8-bit RGB PNG of the picture, or the reason it could not be made.
Result<std::vector<std::uint8_t>> EncodePng(const Picture& picture);

}  // namespace vireon
