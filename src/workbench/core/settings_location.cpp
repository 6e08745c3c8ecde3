#include "workbench/core/settings_location.h"

#include <unistd.h>

#include "workbench/core/ini_file.h"

namespace vireon {

namespace fs = std::filesystem;

SettingsFileSystem SettingsFileSystem::Real() {
  return {
      [](const fs::path& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; },
      [](const fs::path& file) {
        std::error_code error;
        return fs::exists(fs::symlink_status(file, error));
      },
      [](const fs::path& file) {
        std::error_code error;
        return fs::is_regular_file(file, error) && ::access(file.c_str(), R_OK) == 0;
      },
  };
}

SettingsLocation ChooseSettingsLocation(const fs::path& exeFolder, std::string_view xdgConfigHome,
                                        std::string_view home, const SettingsFileSystem& fileSystem) {
  const fs::path besideExe = exeFolder / kSettingsFileName;
  if (fileSystem.folderWritable(exeFolder)) return {besideExe, {}, false};

  // A relative XDG_CONFIG_HOME is to be ignored, and so is a relative HOME: either would
  // depend on the folder the program happens to be started from.
  fs::path configHome;
  if (const fs::path xdg(xdgConfigHome); xdg.is_absolute()) {
    configHome = xdg;
  } else if (const fs::path homeFolder(home); homeFolder.is_absolute()) {
    configHome = homeFolder / ".config";
  } else {
    return {besideExe, {}, false};
  }

  SettingsLocation location{configHome / "vireon" / kSettingsFileName, {}, true};
  if (!fileSystem.fileExists(location.file) && fileSystem.fileReadable(besideExe)) location.fallback = besideExe;
  return location;
}

}  // namespace vireon
