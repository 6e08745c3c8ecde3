#pragma once

#include <QKeySequence>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

#include "platform/result.h"
#include "workbench/core/settings_store.h"

namespace vireon {

// The files the window asks for, each with a start folder of its own.
enum class FileKind { Screenshot, Font };

// What the window keeps in the settings file beyond the four recognition settings, read
// and written as the values they stand for. The keys and the texts written are those of
// reading_settings.h and stored_settings.h. Every setter writes at once; the store is the
// caller's and must outlive this object.
class WindowSettings {
 public:
  explicit WindowSettings(SettingsStore& store) : store_(store) {}

  // The font loaded last, as given to the loader; empty when none was stored.
  QString FontPath() const;
  void SetFontPath(const QString& path);

  // The check marks of "&Exact Match", "Copy &Readings", "&Join Lines" and
  // "&Send Readings": nothing when the key was never written or holds another text.
  std::optional<bool> ExactMatch() const;
  void SetExactMatch(bool enabled);
  std::optional<bool> CopyReadings() const;
  void SetCopyReadings(bool enabled);
  std::optional<bool> JoinLines() const;
  void SetJoinLines(bool enabled);
  std::optional<bool> SendReadings() const;
  void SetSendReadings(bool enabled);

  // The port readings are sent on. The first time, when the key is missing, it is written
  // with the default so users find it in the file to change. A text that is no port
  // number (1 to 65535) fails with a message for the user.
  Result<std::uint16_t> ReadingPort();
  // The origins listed besides those let in by default; empty when the key is missing.
  // A text naming something that is no origin fails with a message for the user.
  Result<QStringList> AllowedOrigins() const;

  // The system-wide "Capture &Again" key; empty when turned off ("None"). The first time,
  // when the key is missing, it is written with the default (Ctrl+Alt+R).
  QKeySequence CaptureAgainKey();

  // The folder a file dialog starts in: where the last file of that kind was chosen, or
  // empty (the system's choice) when none was or the folder has since gone.
  QString StartFolder(FileKind kind) const;
  // Keeps the folder `chosenPath` lies in; an unchanged folder is not written again.
  void RememberFolder(FileKind kind, const QString& chosenPath);

 private:
  SettingsStore& store_;
};

}  // namespace vireon
