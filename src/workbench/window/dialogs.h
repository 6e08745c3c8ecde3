#pragma once

#include <QString>

#include <cstdint>

class QWidget;

namespace vireon {

enum class MessageIcon { Information, Warning, Error };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

// Every question and message the windows put to the user goes through here, so tests can
// answer them. All boxes are modal to `owner`, carry the application title and a
// standard icon.
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // The chosen file's full path, or the empty text when the user cancels. `filter` holds
  // display names and patterns separated by "|"; `flags` are the classic open-file option
  // bits (see mod_common_dialog.h).
  virtual QString AskOpenFileName(QWidget* owner, const QString& filter, const QString& title,
                                  const QString& initialFolder, std::int32_t flags) = 0;

  // Lines of `text` may be separated by "\r", "\n" or both.
  virtual MessageAnswer ShowMessage(QWidget* owner, const QString& text, MessageIcon icon, MessageButtons buttons) = 0;
};

// The real dialogs: the Qt file dialog and QMessageBox.
class SystemDialogs final : public Dialogs {
 public:
  QString AskOpenFileName(QWidget* owner, const QString& filter, const QString& title, const QString& initialFolder,
                          std::int32_t flags) override;
  MessageAnswer ShowMessage(QWidget* owner, const QString& text, MessageIcon icon, MessageButtons buttons) override;
};

}  // namespace vireon
