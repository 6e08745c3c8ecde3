#include "workbench/window/dialogs.h"

#include <QMessageBox>

#include "workbench/window/application_info.h"
#include "workbench/window/mod_common_dialog.h"

namespace vireon {

QString SystemDialogs::AskOpenFileName(QWidget* owner, const QString& filter, const QString& title,
                                       const QString& initialFolder, std::int32_t flags) {
  return modCommonDialog::AskOpenFileName(owner, filter, title, initialFolder, flags);
}

MessageAnswer SystemDialogs::ShowMessage(QWidget* owner, const QString& text, MessageIcon icon, MessageButtons buttons) {
  QMessageBox::Icon boxIcon = QMessageBox::Information;
  if (icon == MessageIcon::Warning) boxIcon = QMessageBox::Warning;
  if (icon == MessageIcon::Error) boxIcon = QMessageBox::Critical;
  const QMessageBox::StandardButtons boxButtons =
      buttons == MessageButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok;
  // A label breaks lines only at line feeds; texts separated by bare carriage returns
  // must still show one line each.
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QMessageBox box(boxIcon, QString::fromStdString(kApplication.title), shown, boxButtons, owner);
  box.setTextFormat(Qt::PlainText);
  const int answer = box.exec();
  if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
  return answer == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

}  // namespace vireon
