#include "workbench/window/dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

#include "workbench/window/application_info.h"
#include "workbench/window/font_chooser.h"

namespace vireon {

QStringList ScreenshotNameFilters() {
  return {QStringLiteral("Pictures (*.bmp *.png *.jpg *.jpeg)"), QStringLiteral("Bitmap Files (*.bmp)"),
          QStringLiteral("All Files (*)")};
}

QStringList FontNameFilters() {
  // Compressed fonts keep no fixed extension: games name them as they please, often still
  // .NFTR, or .lz or .cmp.
  return {QStringLiteral("NFTR Files (*.nftr)"),
          QStringLiteral("Fonts, ROM Images and Archives (*.nftr *.nds *.srl *.narc *.carc *.lz *.cmp)")};
}

QString SystemDialogs::AskExistingFile(QWidget* owner, const QStringList& nameFilters, const QString& title,
                                       const QString& initialFolder) {
  QFileDialog dialog(owner, title, initialFolder);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(nameFilters);
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog.selectedFiles();
  return chosen.isEmpty() ? QString() : chosen.first();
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

bool SystemDialogs::OpenInBrowser(const QUrl& url) { return QDesktopServices::openUrl(url); }

std::optional<std::size_t> SystemDialogs::AskFont(QWidget* owner, const FontChoiceRequest& request) {
  FontChooser chooser(request, owner);
  if (chooser.exec() != QDialog::Accepted) return std::nullopt;
  return chooser.SelectedFont();
}

}  // namespace vireon
