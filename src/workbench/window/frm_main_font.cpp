// Font commands, the preview strip and the startup sequence of the main window.

#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include "workbench/window/application_info.h"
#include "workbench/window/dialogs.h"
#include "workbench/window/frm_main.h"
#include "workbench/window/mod_common_dialog.h"
#include "workbench/window/reading_settings.h"
#include "font/font_preview.h"
#include "font/nftr_font.h"
#include "workbench/core/stored_settings.h"

namespace vireon {
namespace {

std::string SettingText(const QString& text) { return text.toStdString(); }
QString FromSettingText(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

void frmMain::Form_Load() {
  reading_.ClassicSession().settings = RecognitionSettings{};
  RestoreLastFont();
  ApplyStoredSettings(menus_);
  setWindowTitle(QString::fromStdString(VersionText(kApplication)));
  RestoreExactMatch();
  RestoreReadingItems();
}

void frmMain::mnunftr_Click() {
  const QString path = dialogs_.AskOpenFileName(this, QStringLiteral("NFTR Files|*.nftr"),
                                                QStringLiteral("Load Nintendo Font Resource"), StartFolder(kFontFolderKey),
                                                modCommonDialog::kOpenExistingFile);
  if (path.isEmpty()) return;
  RememberFolder(kFontFolderKey, path);
  if (!LoadNftr(path)) return;
  dialogs_.ShowMessage(this, QStringLiteral("Nintendo Font Resource file loaded successfully!"),
                       MessageIcon::Information, MessageButtons::Ok);
}

bool frmMain::LoadNftr(const QString& path) {
  reading::ReadingFont font = reading::OpenReadingFont(QFile::encodeName(path).toStdString());
  if (!font.classic) {
    // The reader's message names the file and the fault; the font in use stays.
    ShowError(QStringLiteral("The font could not be loaded.\n%1").arg(QString::fromStdString(font.classicProblem)));
    return false;
  }
  // The exact engine has no font until one that the format-true decoder takes is loaded;
  // its problem is told at its first run.
  reading_.UseFont(std::move(font));
  exactFontProblemShown_ = false;
  DrawFontPreview();
  settings_.WriteIni(kGeneralSection, kFontKey, SettingText(path));
  lbl_[1]->hide();
  return true;
}

void frmMain::RestoreLastFont() {
  if (!FileExists(FromSettingText(settings_.ReadIni(kGeneralSection, kFontKey)))) return;
  LoadNftr(FromSettingText(settings_.ReadIni(kGeneralSection, kFontKey)));
}

bool frmMain::FileExists(const QString& path) {
  if (path.isEmpty()) return false;
  if (QFileInfo(path).isDir()) return false;
  QFile file(path);
  const bool opened = file.open(QIODevice::ReadOnly);
  file.close();
  return opened;
}

void frmMain::DrawFontPreview() { vireon::DrawFontPreview(reading_.ClassicSession().Font(), *dArea_); }

}  // namespace vireon
