#include "workbench/window/unicode_text_box.h"

namespace vireon {

UnicodeTextBox::UnicodeTextBox(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void UnicodeTextBox::SetText(const std::u16string& text) {
  text_ = text;
  // The editor keeps paragraphs, not line-break characters, so the text it shows has
  // plain line feeds; the text handed back is always the stored one.
  QString shown = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  setPlainText(shown);
}

}  // namespace vireon
