#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/picture_surface.h"
#include "platform/result.h"

namespace vireon::ocr {

// Decodes a screenshot file (BMP of 1, 4, 8, 24 or 32 bits, PNG, and whatever else the Qt
// image readers know) into packed colours, the same way the window loads one: converted
// to 32-bit RGB, alpha dropped, no orientation applied. On failure the message names the
// file and the reason. The path is opened as the system gave it, whatever its bytes.
Result<Picture> LoadPicture(const std::filesystem::path& path);

// Writes the picture as an image file whose format follows the file's extension (PNG
// when the extension names no format Qt can write). Returns the failure message, or
// nothing when the file was written.
std::optional<std::string> SavePicture(const Picture& picture, const std::filesystem::path& path);

}  // namespace vireon::ocr
