// Files as people handle them: pictures chosen or dropped, the recent files of the File
// menu, and what a new picture takes away.

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include <functional>

#include "workbench/core/font_file_contents.h"
#include "workbench/core/font_location.h"
#include "workbench/window/dialogs.h"
#include "workbench/window/main_window.h"
#include "workbench/window/picture_conversion.h"

namespace vireon {
namespace {

QString LocalPath(const std::string& stored) { return QFile::decodeName(QByteArray::fromStdString(stored)); }

// A line of a Recent menu: the file that must still be there, and the caption.
struct RecentEntry {
  QString file;
  QString caption;
};

QStringList LocalFiles(const QMimeData* data) {
  QStringList paths;
  if (data == nullptr) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths.push_back(url.toLocalFile());
  }
  return paths;
}

}  // namespace

void MainWindow::loadScreenshot() {
  const QString path = dialogs_.AskExistingFile(this, ScreenshotNameFilters(), QStringLiteral("Open Screenshot"),
                                                windowSettings_.StartFolder(FileKind::Screenshot));
  if (path.isEmpty()) return;
  windowSettings_.RememberFolder(FileKind::Screenshot, path);
  loadPictureFile(path);
}

bool MainWindow::loadPictureFile(const QString& path) {
  Result<Picture> picture = LoadPictureFile(path);
  if (!picture) {
    showError(QString::fromStdString(picture.error()));
    return false;
  }
  forgetReading();
  screenshotArea_->SetPicture(std::move(picture).value());
  screenshotHint_->hide();
  recentPictures_.Add(QFile::encodeName(path).toStdString());
  updateRecentMenus();
  updatePictureStatus();
  return true;
}

void MainWindow::forgetReading() {
  // The selection goes back to where it stands at the start: hidden, at the origin, so a
  // settings change reads nothing of the new picture the user did not choose.
  selection_.SetVisible(false);
  selection_.SetAnchor(0, 0);
  choices_.lastCornerX = 0;
  choices_.lastCornerY = 0;
  screenshotArea_->Clear();
  screenshotArea_->SetOverlay({});
  screenshotArea_->update();
  lastReading_ = reading::Reading{};
  readingText_.clear();
  textBox_->SetText(std::u16string());
  readingStatus_->clear();
}

void MainWindow::openFiles(const QStringList& paths) {
  QStringList pictures;
  for (const QString& path : paths) {
    if (QFileInfo(path).isDir()) continue;
    // Fonts are told from pictures by their first bytes, as the font readers tell them, so
    // a font saved under another extension is still taken as one.
    if (IsFontSource(QFile::encodeName(path).toStdString())) {
      loadFontFile(path);
    } else {
      pictures.push_back(path);
    }
  }
  if (pictures.size() == 1 || (!pictures.isEmpty() && !reading_.ClassicFont().IsLoaded())) {
    for (const QString& path : pictures) loadPictureFile(path);
    return;
  }
  // Several pictures with a font: each is read whole, as vireon-ocr reads a batch, and the
  // texts are listed under their names; the last picture stays shown with its marks.
  std::u16string listed;
  for (const QString& path : pictures) {
    if (!loadPictureFile(path)) continue;
    readWholeScreen();
    listed += u"==> " + QFileInfo(path).fileName().toStdU16String() + u" <==\r\n" + textBox_->Text();
    if (!listed.ends_with(u"\r\n")) listed += u"\r\n";
  }
  if (!listed.empty()) textBox_->SetText(listed);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!LocalFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QStringList paths = LocalFiles(event->mimeData());
  if (paths.isEmpty()) return;
  event->acceptProposedAction();
  openFiles(paths);
}

void MainWindow::createRecentMenus(QMenu* fileMenu) {
  recentFontsMenu_ = fileMenu->addMenu(QStringLiteral("Recent &Fonts"));
  recentFontsMenu_->setObjectName(QStringLiteral("recentFontsMenu"));
  recentPicturesMenu_ = fileMenu->addMenu(QStringLiteral("Recent &Pictures"));
  recentPicturesMenu_->setObjectName(QStringLiteral("recentPicturesMenu"));
  updateRecentMenus();
}

void MainWindow::updateRecentMenus() {
  // A font inside a ROM image is kept as "FILE:/INNER/PATH": named by both, there only
  // while the ROM image is.
  const auto fontEntry = [](const std::string& stored) {
    const FontLocation location = FontLocationFromKey(stored);
    return RecentEntry{LocalPath(location.file), QString::fromStdString(FontShownName(location))};
  };
  const auto pictureEntry = [](const std::string& stored) {
    return RecentEntry{LocalPath(stored), QFileInfo(LocalPath(stored)).fileName()};
  };
  const auto fill = [this](QMenu* menu, RecentFiles& recent,
                           const std::function<RecentEntry(const std::string&)>& entryOf,
                           const std::function<bool(const QString&)>& open) {
    menu->clear();
    int number = 1;
    for (const std::string& stored : recent.Paths()) {
      const QString path = LocalPath(stored);
      const RecentEntry entry = entryOf(stored);
      QAction* action = menu->addAction(QStringLiteral("&%1 %2").arg(number++).arg(entry.caption));
      action->setToolTip(path);
      action->setData(path);
      connect(action, &QAction::triggered, this, [this, path, file = entry.file, open, &recent, stored] {
        if (!fileExists(file)) {
          // A file since moved or deleted leaves the list rather than failing every time.
          showError(QStringLiteral("%1 cannot be opened any more.").arg(path));
          recent.Remove(stored);
          updateRecentMenus();
          return;
        }
        open(path);
      });
    }
    menu->setEnabled(!menu->isEmpty());
  };
  fill(recentFontsMenu_, recentFonts_, fontEntry, [this](const QString& path) { return loadFontFile(path); });
  fill(recentPicturesMenu_, recentPictures_, pictureEntry,
       [this](const QString& path) { return loadPictureFile(path); });
}

}  // namespace vireon
