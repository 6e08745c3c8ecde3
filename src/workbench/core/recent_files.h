#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "workbench/core/settings_store.h"

namespace vireon {

// The files the File menu offers again, in a section of their own so "General" stays as
// the classic engine has always written it.
inline constexpr std::string_view kRecentSection = "Recent";
inline constexpr std::size_t kRecentFileCount = 8;

// Which list a file belongs to; each kind keeps its own keys ("Font1".."Font8",
// "Picture1".."Picture8"), the most recent first.
enum class RecentKind { Font, Picture };

// One list of recently opened files, kept in the settings file as it changes. The store
// is the caller's and must outlive this object.
class RecentFiles {
 public:
  RecentFiles(SettingsStore& store, RecentKind kind) : store_(store), kind_(kind) {}

  // The stored paths, most recent first, without gaps or repeats.
  std::vector<std::string> Paths() const;
  // Puts `path` first; an earlier entry of the same path moves up rather than repeating,
  // and the oldest falls off past kRecentFileCount. An empty path changes nothing.
  void Add(const std::string& path);
  // Takes `path` out, as when it can no longer be opened.
  void Remove(const std::string& path);

 private:
  std::string Key(std::size_t position) const;
  void Store(const std::vector<std::string>& paths);

  SettingsStore& store_;
  RecentKind kind_;
};

}  // namespace vireon
