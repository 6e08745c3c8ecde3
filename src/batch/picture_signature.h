#pragma once

#include <filesystem>

namespace vireon::ocr {

// True when the file starts as a BMP, PNG or JPEG does: the formats the picture loader
// reads. Anything else may be a recording, which only FFmpeg can tell, so this is asked
// first and a batch of screenshots never loads it.
bool StartsLikeAPicture(const std::filesystem::path& path);

}  // namespace vireon::ocr
