#pragma once

#include <QPlainTextEdit>

#include <string>

#include "platform/text_holder.h"

namespace vireon {

// The output text box. It keeps the text exactly as it was set, carriage returns and
// code units of 0x8000 and above included, and shows it on several lines; the user can
// select and copy it but not edit it.
class UnicodeTextBox : public QPlainTextEdit, public TextHolder {
  Q_OBJECT

 public:
  explicit UnicodeTextBox(QWidget* parent = nullptr);

  void SetText(const std::u16string& text) override;
  std::u16string Text() const override { return text_; }

 private:
  std::u16string text_;
};

}  // namespace vireon
