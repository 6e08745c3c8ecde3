// Font commands, the font strip and the startup sequence of the main window.

#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include "font/nftr_font.h"
#include "workbench/core/stored_settings.h"
#include "workbench/window/application_info.h"
#include "workbench/window/dialogs.h"
#include "workbench/window/main_window.h"

namespace vireon {

void MainWindow::restoreSettings() {
  choices_.settings = RecognitionSettings{};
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

bool MainWindow::loadFontFile(const QString& path, FontOrigin origin) {
  reading::ReadingFont font = reading::OpenReadingFont(QFile::encodeName(path).toStdString(), reading::FontSides::Both,
                                                       exact::FontCacheUse::Use);
  if (!reading::SomeEngineReads(font)) {
    // The reader's message names the file and the fault; the font in use stays.
    showError(QStringLiteral("The font could not be loaded.\n%1").arg(QString::fromStdString(font.classicProblem)));
    return false;
  }
  // An engine whose reader refused the file has no font; its problem is told at its
  // first reading.
  reading_.UseFont(std::move(font));
  exactFontProblemShown_ = false;
  classicFontProblemShown_ = false;
  drawFontStrip();
  windowSettings_.SetFontPath(path);
  fontHint_->hide();
  if (origin == FontOrigin::Chosen) {
    recentFonts_.Add(QFile::encodeName(path).toStdString());
    updateRecentMenus();
  }
  updateFontStatus();
  // The selection stays and is read with the new font, so trying one font after another
  // on the same text takes one step each.
  if (selection_.Lines()[0].visible && screenshotArea_->HasPicture()) {
    RunRecognition(choices_.lastCornerX, choices_.lastCornerY);
  }
  return true;
}

void MainWindow::restoreLastFont() {
  if (!fileExists(windowSettings_.FontPath())) return;
  loadFontFile(windowSettings_.FontPath(), FontOrigin::Restored);
}

bool MainWindow::fileExists(const QString& path) {
  if (path.isEmpty()) return false;
  if (QFileInfo(path).isDir()) return false;
  QFile file(path);
  const bool opened = file.open(QIODevice::ReadOnly);
  file.close();
  return opened;
}

void MainWindow::drawFontStrip() { fontStrip_->ShowFont(reading_.ClassicFont(), reading_.ExactFont()); }

}  // namespace vireon
