#include "workbench/core/font_location.h"

#include <filesystem>

#include "font/rom/font_spec.h"

namespace vireon {

std::string FontKeyText(const FontLocation& location) {
  if (location.innerPath.empty()) return location.file;
  return location.file + ":" + location.innerPath;
}

FontLocation FontLocationFromKey(const std::string& text) {
  // One rule for both programs: a key the window wrote opens the same font on the command line.
  rom::FontSpec spec = rom::SplitFontSpec(text);
  return FontLocation{std::move(spec.file), std::move(spec.innerPath)};
}

std::string FontShownName(const FontLocation& location) {
  const std::string name = std::filesystem::path(location.file).filename().string();
  if (location.innerPath.empty()) return name;
  return name + ":" + location.innerPath;
}

}  // namespace vireon
