#include "batch/marks_paths.h"

#include <set>

namespace vireon::ocr {

std::optional<std::string> CheckMarksPaths(std::string_view pattern,
                                           std::span<const std::filesystem::path> imagePaths) {
  if (pattern.empty() || imagePaths.size() < 2) return std::nullopt;
  std::set<std::filesystem::path> seen;
  for (const std::filesystem::path& image : imagePaths) {
    const std::filesystem::path path = MarksPathFor(pattern, image);
    if (!seen.insert(path).second) {
      if (pattern.find("%n") == std::string_view::npos) {
        return "--marks: with several images the file name needs %n (the image's name)";
      }
      return "--marks: two images would both write their marks to \"" + path.string() + "\"";
    }
  }
  return std::nullopt;
}

std::filesystem::path MarksPathFor(std::string_view pattern, const std::filesystem::path& imagePath) {
  // The pattern is text from the command line; the name keeps the bytes of the picture's.
  const std::string name = imagePath.stem().native();
  std::string path;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == 'n' || pattern[i + 1] == '%')) {
      path += pattern[i + 1] == 'n' ? name : "%";
      ++i;
    } else {
      path += pattern[i];
    }
  }
  return path;
}

}  // namespace vireon::ocr
