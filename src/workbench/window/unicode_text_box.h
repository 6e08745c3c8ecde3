#pragma once

#include <QPlainTextEdit>

#include <string>

#include "platform/text_holder.h"

namespace vireon {

// The output text box. It keeps a reading's text exactly as it was set, carriage returns
// and code units of 0x8000 and above included, and shows it on several lines. The user
// may correct it: an edit becomes the text handed back, its lines ending in "\r\n" as a
// reading's do. While it has the focus, the keys it edits with (Delete, Backspace, the
// arrows, Home, End, Ctrl+A/C/V/X/Z) are its own, never a menu's shortcut; the menus keep
// the shortcuts it has no use for (F-keys, Ctrl+F1..F5, Shift+F1..F4, Ctrl+D/E/L/O/R/W).
class UnicodeTextBox : public QPlainTextEdit, public TextHolder {
  Q_OBJECT

 public:
  explicit UnicodeTextBox(QWidget* parent = nullptr);

  void SetText(const std::u16string& text) override;
  std::u16string Text() const override { return text_; }

  // Whether the key belongs to the text box while it has the focus.
  static bool IsEditingKey(const QKeyEvent& key);

 protected:
  bool event(QEvent* event) override;

 private:
  void TakeEdit();

  std::u16string text_;
  bool setting_ = false;
};

}  // namespace vireon
