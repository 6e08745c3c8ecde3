#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstddef>
#include <optional>

#include "workbench/window/font_offer.h"

class QWidget;

namespace vireon {

enum class MessageIcon { Information, Warning, Error };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

// The choices of the screenshot dialog, every picture format first so PNG and JPEG
// screenshots show without changing the filter, and of the font dialog (font files first,
// then everything the font loader opens: ROM images, archives, compressed fonts), as Qt
// name filters ("Bitmap Files (*.bmp)").
QStringList ScreenshotNameFilters();
QStringList FontNameFilters();

// Every question and message the windows put to the user goes through here, so tests can
// answer them. All boxes are modal to `owner`, carry the application title and a
// standard icon.
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // Asks for one existing file: its full path, or the empty text when the user cancels.
  // The first of `nameFilters` is chosen at the start. An empty `initialFolder` leaves
  // the start folder to the system.
  virtual QString AskExistingFile(QWidget* owner, const QStringList& nameFilters, const QString& title,
                                  const QString& initialFolder) = 0;

  // Lines of `text` may be separated by "\r", "\n" or both.
  virtual MessageAnswer ShowMessage(QWidget* owner, const QString& text, MessageIcon icon, MessageButtons buttons) = 0;

  // Opens `url` in the user's default browser; false when no browser could be started.
  virtual bool OpenInBrowser(const QUrl& url) = 0;

  // Asks which font of a ROM image or archive to open: the position of the chosen offer,
  // or nothing when the user cancels. Only an offer without a problem can be chosen.
  virtual std::optional<std::size_t> AskFont(QWidget* owner, const FontChoiceRequest& request) = 0;
};

// The real dialogs: the Qt file dialog, QMessageBox, the desktop's browser and the font
// chooser.
class SystemDialogs final : public Dialogs {
 public:
  QString AskExistingFile(QWidget* owner, const QStringList& nameFilters, const QString& title,
                          const QString& initialFolder) override;
  MessageAnswer ShowMessage(QWidget* owner, const QString& text, MessageIcon icon, MessageButtons buttons) override;
  bool OpenInBrowser(const QUrl& url) override;
  std::optional<std::size_t> AskFont(QWidget* owner, const FontChoiceRequest& request) override;
};

}  // namespace vireon
