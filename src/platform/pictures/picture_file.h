#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/picture_surface.h"
#include "platform/result.h"

namespace vireon {

// Decodes a screenshot held in memory, chosen by its content (never by a file name): BMP
// (1, 4, 8, 16, 24 and 32 bits, run-length coded too), PNG and JPEG. A file whose data
// ends before its picture does, and a picture past the size limit, are refused before
// their pixels are decoded. The message is the reason alone, without the file's name.
Result<Picture> DecodePicture(std::span<const std::uint8_t> bytes);

// Reads and decodes the file at `path` (a path in the system's own encoding). Both
// programs load screenshots through here, so they read and refuse every file alike. On
// failure the message is the reason alone; callers name the file in their own words.
Result<Picture> ReadPictureFile(const std::string& path);

// Writes the picture in the format its file name's extension names: BMP for ".bmp", JPEG
// for ".jpg" and ".jpeg", PNG for anything else. Returns the reason of a failure, or
// nothing.
std::optional<std::string> WritePictureFile(const Picture& picture, const std::string& path);

}  // namespace vireon
