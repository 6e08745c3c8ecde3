#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace vireon {

// Where the window keeps "Vireon.ini".
//
// A copy run from a folder it may write into (a build folder, a portable folder) keeps
// the file beside the executable, as it always has. An installed copy (for example
// under /usr/local/bin, run by an ordinary user) cannot, so its file goes to
// $XDG_CONFIG_HOME/vireon/Vireon.ini, or ~/.config/vireon/Vireon.ini when
// XDG_CONFIG_HOME is unset, empty or not an absolute path. That folder is made on the
// first write. Until the file there exists, settings are read from a readable
// Vireon.ini beside the executable, and the first write starts from its contents, so
// moving a portable copy's settings to an installed one loses nothing.
struct SettingsLocation {
  // The file that is read and written.
  std::filesystem::path file;
  // Read (and taken as the starting text of the first write) while `file` does not
  // exist; empty when there is none.
  std::filesystem::path fallback;
  // Whether the folders above `file` are made when missing. Only for the per-user
  // folder: beside the executable, a missing folder means something is wrong.
  bool createFolder = false;
};

// What the choice asks of the file system; the real one asks the operating system for
// the calling user.
struct SettingsFileSystem {
  std::function<bool(const std::filesystem::path&)> folderWritable;
  std::function<bool(const std::filesystem::path&)> fileExists;
  std::function<bool(const std::filesystem::path&)> fileReadable;

  static SettingsFileSystem Real();
};

// `exeFolder` is the executable's folder; `xdgConfigHome` and `home` are the values of
// those environment variables (empty when unset). With neither an absolute
// XDG_CONFIG_HOME nor an absolute HOME there is nowhere else to go, and the file stays
// beside the executable (where writes then fail quietly).
SettingsLocation ChooseSettingsLocation(const std::filesystem::path& exeFolder, std::string_view xdgConfigHome,
                                        std::string_view home,
                                        const SettingsFileSystem& fileSystem = SettingsFileSystem::Real());

}  // namespace vireon
