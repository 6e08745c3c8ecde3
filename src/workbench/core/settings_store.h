#pragma once

#include <string>
#include <string_view>

namespace vireon {

// The one section and the five keys of the settings file.
inline constexpr std::string_view kGeneralSection = "General";
inline constexpr std::string_view kFontKey = "NFTR";
inline constexpr std::string_view kThicknessKey = "Thickness";
inline constexpr std::string_view kColorGapKey = "ColGap";
inline constexpr std::string_view kColorCountKey = "Colors";
inline constexpr std::string_view kReversedKey = "RevColChk";

// Where settings persist between runs. Values are 8-bit text stored byte for byte;
// paths are UTF-8 on Linux.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  // The stored value, or the empty text when the file, the section or the key is missing
  // or cannot be read.
  virtual std::string ReadIni(std::string_view section, std::string_view key) const = 0;

  // Stores the value, replacing an existing one. Returns false when nothing was stored;
  // callers may ignore it, since a lost write only means the next start restores an
  // older value.
  virtual bool WriteIni(std::string_view section, std::string_view key, std::string_view value) = 0;
};

}  // namespace vireon
