// Font commands, the font strip and the startup sequence of the main window.

#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include "font/font_preview.h"
#include "font/nftr_font.h"
#include "workbench/core/stored_settings.h"
#include "workbench/window/application_info.h"
#include "workbench/window/dialogs.h"
#include "workbench/window/main_window.h"

namespace vireon {

void MainWindow::restoreSettings() {
  reading_.ClassicSession().settings = RecognitionSettings{};
  restoreLastFont();
  ApplyStoredSettings(menus_);
  setWindowTitle(QString::fromStdString(VersionText(kApplication)));
  restoreExactMatch();
  restoreReadingActions();
}

void MainWindow::loadFont() {
  const QString path = dialogs_.AskExistingFile(this, FontNameFilters(), QStringLiteral("Load Nintendo Font Resource"),
                                                windowSettings_.StartFolder(FileKind::Font));
  if (path.isEmpty()) return;
  windowSettings_.RememberFolder(FileKind::Font, path);
  if (!loadFontFile(path)) return;
  dialogs_.ShowMessage(this, QStringLiteral("Nintendo Font Resource file loaded successfully!"),
                       MessageIcon::Information, MessageButtons::Ok);
}

bool MainWindow::loadFontFile(const QString& path) {
  reading::ReadingFont font = reading::OpenReadingFont(QFile::encodeName(path).toStdString(), reading::FontSides::Both,
                                                       exact::FontCacheUse::Use);
  if (!font.classic) {
    // The reader's message names the file and the fault; the font in use stays.
    showError(QStringLiteral("The font could not be loaded.\n%1").arg(QString::fromStdString(font.classicProblem)));
    return false;
  }
  // The exact engine has no font until one that the format-true decoder takes is loaded;
  // its problem is told at its first reading.
  reading_.UseFont(std::move(font));
  exactFontProblemShown_ = false;
  drawFontStrip();
  windowSettings_.SetFontPath(path);
  fontHint_->hide();
  return true;
}

void MainWindow::restoreLastFont() {
  if (!fileExists(windowSettings_.FontPath())) return;
  loadFontFile(windowSettings_.FontPath());
}

bool MainWindow::fileExists(const QString& path) {
  if (path.isEmpty()) return false;
  if (QFileInfo(path).isDir()) return false;
  QFile file(path);
  const bool opened = file.open(QIODevice::ReadOnly);
  file.close();
  return opened;
}

void MainWindow::drawFontStrip() { DrawFontPreview(reading_.ClassicSession().Font(), *fontStrip_); }

}  // namespace vireon
