#pragma once

#include <string>

namespace vireon {

// What the program knows about itself: its title and its three version numbers.
struct ApplicationInfo {
  std::string title;
  int major = 0;
  int minor = 0;
  int revision = 0;
};

// Filled from the project version by the build.
inline const ApplicationInfo kApplication{"Vireon", VIREON_VERSION_MAJOR, VIREON_VERSION_MINOR, VIREON_VERSION_REVISION};

// "Vireon v0.52": title, " v", major, ".", then minor and revision with no separator
// between them, as the program has always shown its version.
inline std::string VersionText(const ApplicationInfo& info) {
  return info.title + " v" + std::to_string(info.major) + "." + std::to_string(info.minor) +
         std::to_string(info.revision);
}

}  // namespace vireon
