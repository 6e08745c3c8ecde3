#include "workbench/core/recent_files.h"

#include <algorithm>

namespace vireon {

std::string RecentFiles::Key(std::size_t position) const {
  return (kind_ == RecentKind::Font ? "Font" : "Picture") + std::to_string(position + 1);
}

std::vector<std::string> RecentFiles::Paths() const {
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < kRecentFileCount; ++i) {
    std::string path = store_.ReadIni(kRecentSection, Key(i));
    // A file edited by hand may leave holes or repeats; the menu shows each file once.
    if (path.empty() || std::find(paths.begin(), paths.end(), path) != paths.end()) continue;
    paths.push_back(std::move(path));
  }
  return paths;
}

void RecentFiles::Add(const std::string& path) {
  if (path.empty()) return;
  std::vector<std::string> paths = Paths();
  std::erase(paths, path);
  paths.insert(paths.begin(), path);
  if (paths.size() > kRecentFileCount) paths.resize(kRecentFileCount);
  Store(paths);
}

void RecentFiles::Remove(const std::string& path) {
  std::vector<std::string> paths = Paths();
  if (std::erase(paths, path) == 0) return;
  Store(paths);
}

void RecentFiles::Store(const std::vector<std::string>& paths) {
  for (std::size_t i = 0; i < kRecentFileCount; ++i) {
    const std::string value = i < paths.size() ? paths[i] : std::string();
    // Unchanged keys are not written again: every write replaces the whole file.
    if (store_.ReadIni(kRecentSection, Key(i)) == value) continue;
    store_.WriteIni(kRecentSection, Key(i), value);
  }
}

}  // namespace vireon
