// What the main window does with each reading for the reading aids: "Copy &Readings",
// "&Join Lines", "&Send Readings" and "Open Reading &Page".

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QUrl>

#include "platform/qt/reading_server.h"
#include "workbench/core/reading_text.h"
#include "workbench/window/dialogs.h"
#include "workbench/window/main_window.h"

namespace vireon {
namespace {

QAction* CheckItem(QMenu* menu, const QString& name, const QString& caption) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(name);
  action->setCheckable(true);
  action->setChecked(false);
  return action;
}

}  // namespace

void MainWindow::createReadingActions(QMenu* tools) {
  tools->addSeparator();
  copyReadingsAction_ = CheckItem(tools, QStringLiteral("copyReadings"), QStringLiteral("Copy &Readings"));
  joinLinesAction_ = CheckItem(tools, QStringLiteral("joinLines"), QStringLiteral("&Join Lines"));
  sendReadingsAction_ = CheckItem(tools, QStringLiteral("sendReadings"), QStringLiteral("&Send Readings"));
  // The menu has already moved the check mark when these fire; the toggles move it
  // themselves, as they do when called directly.
  const auto toggleWith = [this](QAction* action, void (MainWindow::*toggle)()) {
    connect(action, &QAction::triggered, this, [this, action, toggle] {
      action->setChecked(!action->isChecked());
      (this->*toggle)();
    });
  };
  toggleWith(copyReadingsAction_, &MainWindow::toggleCopyReadings);
  toggleWith(joinLinesAction_, &MainWindow::toggleJoinLines);
  toggleWith(sendReadingsAction_, &MainWindow::toggleSendReadings);
  openReadingPageAction_ = tools->addAction(QStringLiteral("Open Reading &Page"));
  openReadingPageAction_->setObjectName(QStringLiteral("openReadingPage"));
  connect(openReadingPageAction_, &QAction::triggered, this, &MainWindow::openReadingPage);
}

void MainWindow::restoreReadingActions() {
  if (const std::optional<bool> copy = windowSettings_.CopyReadings()) copyReadingsAction_->setChecked(*copy);
  if (const std::optional<bool> join = windowSettings_.JoinLines()) joinLinesAction_->setChecked(*join);
  // A port taken since the last session is reported; the stored choice stays for the next.
  if (windowSettings_.SendReadings().value_or(false)) sendReadingsAction_->setChecked(startSending());
}

void MainWindow::toggleCopyReadings() {
  copyReadingsAction_->setChecked(!copyReadingsAction_->isChecked());
  windowSettings_.SetCopyReadings(copyReadingsAction_->isChecked());
}

void MainWindow::toggleJoinLines() {
  joinLinesAction_->setChecked(!joinLinesAction_->isChecked());
  windowSettings_.SetJoinLines(joinLinesAction_->isChecked());
  // The text shown follows at once. Lines joined apart again come from the reading as it
  // was read; a text the user has edited since is joined but never replaced.
  const std::u16string shown = textBox_->Text();
  if (joinLinesAction_->isChecked()) {
    if (!shown.empty()) textBox_->SetText(JoinLines(shown));
  } else if (!readingText_.empty() && shown == JoinLines(readingText_)) {
    textBox_->SetText(readingText_);
  }
}

void MainWindow::toggleSendReadings() {
  if (sendReadingsAction_->isChecked()) {
    server_.reset();
    sendReadingsAction_->setChecked(false);
  } else {
    if (!startSending()) return;
    sendReadingsAction_->setChecked(true);
  }
  windowSettings_.SetSendReadings(sendReadingsAction_->isChecked());
}

void MainWindow::openReadingPage() {
  if (!server_) {
    if (!startSending()) return;
    sendReadingsAction_->setChecked(true);
    windowSettings_.SetSendReadings(true);
  }
  const QUrl page(QStringLiteral("http://127.0.0.1:%1/").arg(server_->Port()));
  if (!dialogs_.OpenInBrowser(page)) {
    showError(QStringLiteral("No browser could be started for the reading page: open %1 in yours.").arg(page.toString()));
  }
}

bool MainWindow::startSending() {
  const Result<std::uint16_t> port = windowSettings_.ReadingPort();
  if (!port) {
    showError(QString::fromStdString(port.error()));
    return false;
  }
  const Result<QStringList> origins = windowSettings_.AllowedOrigins();
  if (!origins) {
    showError(QString::fromStdString(origins.error()));
    return false;
  }
  auto server = std::make_unique<ReadingServer>(
      ReadingAccess{origins.value(), QStringLiteral("add %1 to AllowedOrigins in section [Reading] of Vireon.ini")});
  const Result<std::uint16_t> listening = server->Listen(QHostAddress(QHostAddress::LocalHost), port.value());
  if (!listening) {
    showError(QString::fromStdString(listening.error()));
    return false;
  }
  server_ = std::move(server);
  return true;
}

void MainWindow::finishReading() {
  readingText_ = textBox_->Text();
  if (joinLinesAction_->isChecked()) textBox_->SetText(JoinLines(readingText_));
  // A reading that found nothing leaves the clipboard and the reading aids as they were:
  // an empty message would clear a page's last text, an empty clipboard the user's own.
  const QString plain = QString::fromStdU16String(PlainReadingText(textBox_->Text()));
  if (plain.trimmed().isEmpty()) return;
  if (copyReadingsAction_->isChecked()) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard != nullptr) clipboard->setText(plain);
  }
  if (sendReadingsAction_->isChecked() && server_) server_->Send(plain);
}

}  // namespace vireon
