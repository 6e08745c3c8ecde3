#include "workbench/window/window_settings.h"

#include <QDir>
#include <QFileInfo>

#include <string>
#include <string_view>

#include "platform/qt/origin_rule.h"
#include "platform/qt/reading_server.h"
#include "workbench/core/stored_settings.h"
#include "workbench/window/reading_settings.h"

namespace vireon {
namespace {

constexpr std::int64_t kLowestPort = 1;
constexpr std::int64_t kHighestPort = 65535;

std::string SettingText(const QString& text) { return text.toStdString(); }
QString FromSettingText(const std::string& text) { return QString::fromStdString(text); }

std::string_view FolderKey(FileKind kind) {
  return kind == FileKind::Screenshot ? kScreenshotFolderKey : kFontFolderKey;
}

}  // namespace

QString WindowSettings::FontPath() const { return FromSettingText(store_.ReadIni(kGeneralSection, kFontKey)); }

void WindowSettings::SetFontPath(const QString& path) { store_.WriteIni(kGeneralSection, kFontKey, SettingText(path)); }

std::optional<bool> WindowSettings::ExactMatch() const {
  return ExactEnabledFromText(store_.ReadIni(kExactSection, kExactEnabledKey));
}

void WindowSettings::SetExactMatch(bool enabled) {
  store_.WriteIni(kExactSection, kExactEnabledKey, ExactEnabledText(enabled));
}

std::optional<bool> WindowSettings::CopyReadings() const {
  return CheckFromText(store_.ReadIni(kReadingSection, kCopyReadingsKey));
}

void WindowSettings::SetCopyReadings(bool enabled) {
  store_.WriteIni(kReadingSection, kCopyReadingsKey, CheckText(enabled));
}

std::optional<bool> WindowSettings::JoinLines() const {
  return CheckFromText(store_.ReadIni(kReadingSection, kJoinLinesKey));
}

void WindowSettings::SetJoinLines(bool enabled) { store_.WriteIni(kReadingSection, kJoinLinesKey, CheckText(enabled)); }

std::optional<bool> WindowSettings::SendReadings() const {
  return CheckFromText(store_.ReadIni(kReadingSection, kSendReadingsKey));
}

void WindowSettings::SetSendReadings(bool enabled) {
  store_.WriteIni(kReadingSection, kSendReadingsKey, CheckText(enabled));
}

Result<std::uint16_t> WindowSettings::ReadingPort() {
  const std::string stored = store_.ReadIni(kReadingSection, kReadingPortKey);
  if (stored.empty()) {
    store_.WriteIni(kReadingSection, kReadingPortKey, std::to_string(kDefaultReadingPort));
    return kDefaultReadingPort;
  }
  const std::optional<std::int64_t> port = RoundedNumberFromText(stored, kLowestPort, kHighestPort);
  if (!port) {
    return Result<std::uint16_t>::Failure("Readings cannot be sent: the port \"" + stored +
                                          "\" in section \"Reading\" of the settings file is no port number (1 to "
                                          "65535).");
  }
  return static_cast<std::uint16_t>(*port);
}

Result<QStringList> WindowSettings::AllowedOrigins() const {
  const Result<QStringList> origins = OriginsFromText(FromSettingText(store_.ReadIni(kReadingSection, kAllowedOriginsKey)));
  if (!origins) {
    return Result<QStringList>::Failure("Readings cannot be sent: AllowedOrigins in section \"Reading\" of the settings "
                                        "file lists " + origins.error());
  }
  return origins;
}

QKeySequence WindowSettings::CaptureAgainKey() {
  std::string stored = store_.ReadIni(kReadingSection, kCaptureAgainKey);
  if (stored.empty()) {
    stored = std::string(kDefaultCaptureAgainKey);
    store_.WriteIni(kReadingSection, kCaptureAgainKey, stored);
  }
  if (stored == kNoCaptureAgainKey) return {};
  return QKeySequence::fromString(FromSettingText(stored), QKeySequence::PortableText);
}

QString WindowSettings::StartFolder(FileKind kind) const {
  const QString folder = FromSettingText(store_.ReadIni(kFoldersSection, FolderKey(kind)));
  // A folder since removed would leave the dialog somewhere arbitrary; the system's
  // choice is better.
  return QFileInfo(folder).isDir() ? folder : QString();
}

void WindowSettings::RememberFolder(FileKind kind, const QString& chosenPath) {
  const QString folder = QDir::toNativeSeparators(QFileInfo(chosenPath).absolutePath());
  if (SettingText(folder) == store_.ReadIni(kFoldersSection, FolderKey(kind))) return;
  store_.WriteIni(kFoldersSection, FolderKey(kind), SettingText(folder));
}

}  // namespace vireon
