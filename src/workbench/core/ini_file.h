#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "workbench/core/settings_location.h"
#include "workbench/core/settings_store.h"

namespace vireon {

inline constexpr std::string_view kSettingsFileName = "Vireon.ini";

// The settings file "Vireon.ini" in one folder, or at a chosen location (see
// settings_location.h for where the program keeps it).
// The file is opened and closed inside every call; nothing is cached, so two objects on
// the same folder always agree.
//
// Section and key names compare without regard to case, as in other INI readers.
// A value is returned whole, however long. Writing keeps every other line of the file
// (other sections and keys, comments, unknown lines) and replaces the value in place.
class IniFile final : public SettingsStore {
 public:
  explicit IniFile(std::filesystem::path folder);
  explicit IniFile(SettingsLocation location);

  const std::filesystem::path& Path() const { return path_; }

  std::string ReadIni(std::string_view section, std::string_view key) const override;

  // Writes the whole new file beside the old one and renames it over it, so a crash
  // leaves either the old file or the new one, never a part. Refuses (returns false,
  // file untouched) when the old file exists but cannot be read, since rewriting it
  // would drop its contents, and when a name or the value holds a line break or a zero
  // byte, which would break the line layout and could plant other keys. A file that
  // exists but may not be written (by this user, or by anyone: no write bit at all, so
  // root keeps off too) is left alone and the write fails, though renaming over it
  // would work: making the file read-only is how a user pins the settings.
  bool WriteIni(std::string_view section, std::string_view key, std::string_view value) override;

 private:
  // The text to start from: the file itself, or the fallback while the file is missing.
  std::optional<std::string> CurrentText(const std::filesystem::path& target) const;

  std::filesystem::path path_;
  std::filesystem::path fallback_;
  bool createFolder_ = false;
};

}  // namespace vireon
