#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/picture_surface.h"
#include "platform/result.h"

namespace vireon {

// Decodes a Windows or OS/2 bitmap: the 12-byte core header and the 40-byte and longer
// information headers; 1, 4, 8, 16, 24 and 32 bits a pixel; uncompressed, run-length
// (RLE8, RLE4) and bit-field pixels; rows bottom-up or top-down. The caller has checked
// that the file is whole; every read is still bounded by `bytes`. Errors give the reason
// alone.
Result<Picture> DecodeBmp(std::span<const std::uint8_t> bytes);

// A 24-bit uncompressed bitmap of the picture, bottom-up as most readers expect.
std::vector<std::uint8_t> EncodeBmp(const Picture& picture);

}  // namespace vireon
