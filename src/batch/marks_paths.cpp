#include "batch/marks_paths.h"

#include <filesystem>
#include <set>

namespace vireon::ocr {

std::optional<std::string> CheckMarksPaths(std::string_view pattern, std::span<const std::string> imagePaths) {
  if (pattern.empty() || imagePaths.size() < 2) return std::nullopt;
  std::set<std::string> seen;
  for (const std::string& image : imagePaths) {
    const std::string path = MarksPathFor(pattern, image);
    if (!seen.insert(path).second) {
      if (pattern.find("%n") == std::string_view::npos) {
        return "--marks: with several images the file name needs %n (the image's name)";
      }
      return "--marks: two images would both write their marks to \"" + path + "\"";
    }
  }
  return std::nullopt;
}

std::string MarksPathFor(std::string_view pattern, std::string_view imagePath) {
  const std::string name = std::filesystem::path(imagePath).stem().string();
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
