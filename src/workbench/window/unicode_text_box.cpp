#include "workbench/window/unicode_text_box.h"

#include <QKeyEvent>

namespace vireon {

UnicodeTextBox::UnicodeTextBox(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  connect(this, &QPlainTextEdit::textChanged, this, &UnicodeTextBox::TakeEdit);
}

void UnicodeTextBox::SetText(const std::u16string& text) {
  text_ = text;
  // The editor keeps paragraphs, not line-break characters, so the text it shows has
  // plain line feeds; the text handed back is always the stored one.
  QString shown = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  setting_ = true;
  setPlainText(shown);
  setting_ = false;
}

void UnicodeTextBox::TakeEdit() {
  if (setting_) return;
  QString edited = toPlainText();
  edited.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  text_ = edited.toStdU16String();
}

bool UnicodeTextBox::IsEditingKey(const QKeyEvent& key) {
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
  switch (key.key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
      return modifiers == Qt::NoModifier || modifiers == Qt::ControlModifier;
    case Qt::Key_A:
    case Qt::Key_C:
    case Qt::Key_V:
    case Qt::Key_X:
    case Qt::Key_Z:
    case Qt::Key_Y:
      return modifiers == Qt::ControlModifier;
    default:
      // Typed text; the function keys are the menus'.
      return modifiers == Qt::NoModifier && !key.text().isEmpty() && key.text().at(0).isPrint();
  }
}

bool UnicodeTextBox::event(QEvent* event) {
  // Accepting the override hands the key to the text box instead of a window shortcut
  // (Delete would otherwise flip the reversed colour check and read again over the edit).
  if (event->type() == QEvent::ShortcutOverride && IsEditingKey(*static_cast<QKeyEvent*>(event))) {
    event->accept();
    return true;
  }
  return QPlainTextEdit::event(event);
}

}  // namespace vireon
