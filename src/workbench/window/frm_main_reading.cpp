// What the main window does with each reading for the reading aids: "Copy &Readings",
// "&Join Lines" and "&Send Readings", and the folders its file dialogs start in.

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>

#include "platform/qt/reading_server.h"
#include "workbench/core/reading_text.h"
#include "workbench/core/stored_settings.h"
#include "workbench/window/frm_main.h"
#include "workbench/window/reading_settings.h"

namespace vireon {
namespace {

// Adds an unchecked, checkable item whose object name lets it be found by the names of the menu
// tree.
QAction* CheckItem(QMenu* menu, const QString& name, const QString& caption) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(name);
  action->setCheckable(true);
  action->setChecked(false);
  return action;
}

std::string SettingText(const QString& text) { return text.toStdString(); }

// Bounds for the port read from the settings file; StartSending rejects any stored value outside
// them, and the range also keeps the later cast to a 16-bit port lossless.
constexpr std::int64_t kLowestPort = 1;
constexpr std::int64_t kHighestPort = 65535;

}  // namespace

// Must run before RestoreReadingItems and FinishReading, which dereference the three item pointers
// it sets.
void frmMain::CreateReadingItems(QMenu* tools) {
  QAction* separator = tools->addSeparator();
  separator->setObjectName(QStringLiteral("l2"));
  mnucopy_ = CheckItem(tools, QStringLiteral("mnucopy"), QStringLiteral("Copy &Readings"));
  mnujoin_ = CheckItem(tools, QStringLiteral("mnujoin"), QStringLiteral("&Join Lines"));
  // The menu has already moved the check mark when these fire; the handlers toggle it
  // themselves, as they do when called directly.
  connect(mnucopy_, &QAction::triggered, this, [this] {
    mnucopy_->setChecked(!mnucopy_->isChecked());
    mnucopy_Click();
  });
  connect(mnujoin_, &QAction::triggered, this, [this] {
    mnujoin_->setChecked(!mnujoin_->isChecked());
    mnujoin_Click();
  });
  mnusend_ = CheckItem(tools, QStringLiteral("mnusend"), QStringLiteral("&Send Readings"));
  connect(mnusend_, &QAction::triggered, this, [this] {
    mnusend_->setChecked(!mnusend_->isChecked());
    mnusend_Click();
  });
}

// A key that is missing or that CheckFromText cannot read leaves its item unchecked, as CheckItem
// created it.
void frmMain::RestoreReadingItems() {
  const std::optional<bool> copy = CheckFromText(settings_.ReadIni(kReadingSection, kCopyReadingsKey));
  if (copy) mnucopy_->setChecked(*copy);
  const std::optional<bool> join = CheckFromText(settings_.ReadIni(kReadingSection, kJoinLinesKey));
  if (join) mnujoin_->setChecked(*join);
  // A port taken since the last session is reported; the stored choice stays for the next.
  const std::optional<bool> send = CheckFromText(settings_.ReadIni(kReadingSection, kSendReadingsKey));
  // Nothing is written back here, so a failed start leaves the item unchecked while the stored
  // "on" stays.
  if (send.value_or(false)) mnusend_->setChecked(StartSending());
}

// The mark is flipped first so the value written is the new state.
void frmMain::mnucopy_Click() {
  mnucopy_->setChecked(!mnucopy_->isChecked());
  settings_.WriteIni(kReadingSection, kCopyReadingsKey, CheckText(mnucopy_->isChecked()));
}

void frmMain::mnujoin_Click() {
  mnujoin_->setChecked(!mnujoin_->isChecked());
  settings_.WriteIni(kReadingSection, kJoinLinesKey, CheckText(mnujoin_->isChecked()));
}

// Unchecking destroys the server, which stops sending. Checking returns early if the server cannot
// start, so the item stays unchecked and the stored value is left unchanged.
void frmMain::mnusend_Click() {
  if (mnusend_->isChecked()) {
    server_.reset();
    mnusend_->setChecked(false);
  } else {
    if (!StartSending()) return;
    mnusend_->setChecked(true);
  }
  settings_.WriteIni(kReadingSection, kSendReadingsKey, CheckText(mnusend_->isChecked()));
}

// An empty stored port is replaced in the file by the default and that default is used. Any other
// text must convert to a number from 1 to 65535, or the user is told and nothing listens.
bool frmMain::StartSending() {
  const std::string stored = settings_.ReadIni(kReadingSection, kReadingPortKey);
  if (stored.empty()) settings_.WriteIni(kReadingSection, kReadingPortKey, std::to_string(kDefaultReadingPort));
  const std::optional<std::int64_t> port =
      stored.empty() ? std::optional<std::int64_t>(kDefaultReadingPort) : RoundedNumberFromText(stored, kLowestPort, kHighestPort);
  if (!port) {
    ShowError(QStringLiteral("Readings cannot be sent: the port \"%1\" in section \"Reading\" of the settings file is no "
                             "port number (1 to 65535).")
                  .arg(QString::fromStdString(stored)));
    return false;
  }
  // The new server takes the place of server_ only once it is listening; on failure it is
  // destroyed at the return.
  auto server = std::make_unique<ReadingServer>();
  const Result<std::uint16_t> listening = server->Listen(QHostAddress(QHostAddress::LocalHost), static_cast<std::uint16_t>(*port));
  if (!listening) {
    ShowError(QString::fromStdString(listening.error()));
    return false;
  }
  server_ = std::move(server);
  return true;
}

// Joining comes first, so the clipboard and the server both receive the joined text, each passed
// through PlainReadingText.
void frmMain::FinishReading() {
  if (mnujoin_->isChecked()) text_->SetText(JoinLines(text_->Text()));
  if (mnucopy_->isChecked()) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard != nullptr) clipboard->setText(QString::fromStdU16String(PlainReadingText(text_->Text())));
  }
  if (mnusend_->isChecked() && server_) server_->Send(QString::fromStdU16String(PlainReadingText(text_->Text())));
}

// An empty result leaves the starting folder to the dialog.
QString frmMain::StartFolder(std::string_view key) const {
  const QString folder = QString::fromStdString(settings_.ReadIni(kFoldersSection, key));
  // A folder since removed would leave the dialog somewhere arbitrary; the system's
  // choice is better.
  return QFileInfo(folder).isDir() ? folder : QString();
}

// Stores the chosen file's folder with native separators. Picking a second file from the same
// folder skips the write, because the stored text already matches.
void frmMain::RememberFolder(std::string_view key, const QString& chosenPath) {
  const QString folder = QDir::toNativeSeparators(QFileInfo(chosenPath).absolutePath());
  if (SettingText(folder) == settings_.ReadIni(kFoldersSection, key)) return;
  settings_.WriteIni(kFoldersSection, key, SettingText(folder));
}

}  // namespace vireon
