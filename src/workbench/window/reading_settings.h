#pragma once

#include <optional>
#include <string_view>

namespace vireon {

// The reading aids' check marks, in a section of their own so that "General" stays as the
// classic engine has always written it. Values are "True" or "False".
inline constexpr std::string_view kReadingSection = "Reading";
inline constexpr std::string_view kCopyReadingsKey = "CopyReadings";
inline constexpr std::string_view kJoinLinesKey = "JoinLines";
inline constexpr std::string_view kSendReadingsKey = "SendReadings";
// The port "&Send Readings" listens on, on the loopback address only; written with the
// default the first time readings are sent, so users find it in the file to change.
inline constexpr std::string_view kReadingPortKey = "Port";
// Origins of pages from other sites that may receive the readings besides Vireon's own
// page and loopback pages, separated by commas ("https://reader.example, null").
inline constexpr std::string_view kAllowedOriginsKey = "AllowedOrigins";
// The system-wide key for "Capture &Again", in Qt's portable form ("Ctrl+Alt+R"); written
// with the default at the first start, "None" turns it off.
inline constexpr std::string_view kCaptureAgainKey = "CaptureAgainKey";
inline constexpr std::string_view kDefaultCaptureAgainKey = "Ctrl+Alt+R";
inline constexpr std::string_view kNoCaptureAgainKey = "None";

// The folder each file dialog last opened a file from.
inline constexpr std::string_view kFoldersSection = "Folders";
inline constexpr std::string_view kScreenshotFolderKey = "Screenshots";
inline constexpr std::string_view kFontFolderKey = "Fonts";

constexpr std::string_view CheckText(bool checked) { return checked ? "True" : "False"; }
// "True" and "False" as written; any other text, the empty one of a key never written
// included, gives nothing and leaves the check mark as it is.
constexpr std::optional<bool> CheckFromText(std::string_view text) {
  if (text == "True") return true;
  if (text == "False") return false;
  return std::nullopt;
}

}  // namespace vireon
