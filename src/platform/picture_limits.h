#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vireon {

// The largest screenshot side that is read. Each copy of a picture this size takes 1 GiB
// in the packed form, and a run keeps several; anything larger is refused before it is
// decoded.
inline constexpr int kMaxPictureSide = 16384;

// The memory a decoder may take for one picture of the largest size, in MiB: 8 bytes a
// pixel covers the formats the decoders produce for screenshots, 16-bit channels included.
inline constexpr int kPictureDecodingMegabytes =
    static_cast<int>(std::int64_t{kMaxPictureSide} * kMaxPictureSide * 8 / (1024 * 1024));

// Why a picture of this size is not read, for a message that already names the file; or
// nothing when it may be read.
inline std::optional<std::string> PictureSizeProblem(std::int64_t width, std::int64_t height) {
  if (width <= kMaxPictureSide && height <= kMaxPictureSide) return std::nullopt;
  return "it is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, larger than the " +
         std::to_string(kMaxPictureSide) + " x " + std::to_string(kMaxPictureSide) + " that can be read";
}

}  // namespace vireon
