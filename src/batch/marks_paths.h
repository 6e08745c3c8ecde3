#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vireon::ocr {

// With several images one marks pattern must name a different file for each of them, or
// later images would silently overwrite earlier marks. Returns what is wrong, if anything.
std::optional<std::string> CheckMarksPaths(std::string_view pattern, std::span<const std::filesystem::path> imagePaths);

// The marks file for one image: "%n" in the pattern becomes the image's file name
// without its last extension, "%%" a single "%".
std::filesystem::path MarksPathFor(std::string_view pattern, const std::filesystem::path& imagePath);

}  // namespace vireon::ocr
