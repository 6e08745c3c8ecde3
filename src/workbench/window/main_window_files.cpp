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

#include "workbench/window/dialogs.h"
#include "workbench/window/main_window.h"
#include "workbench/window/picture_conversion.h"

namespace vireon {
namespace {

// Fonts are told from pictures by their first bytes, as the font readers tell them, so a
// font saved under another extension is still taken as one.
bool IsFontFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  return file.read(4) == QByteArrayLiteral("RTFN");
}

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
    if (IsFontFile(path)) {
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
  const auto fill = [this](QMenu* menu, RecentFiles& recent, const std::function<bool(const QString&)>& open) {
    menu->clear();
    int number = 1;
    for (const std::string& stored : recent.Paths()) {
      const QString path = QFile::decodeName(QByteArray::fromStdString(stored));
      QAction* action = menu->addAction(QStringLiteral("&%1 %2").arg(number++).arg(QFileInfo(path).fileName()));
      action->setToolTip(path);
      action->setData(path);
      connect(action, &QAction::triggered, this, [this, path, open, &recent, stored] {
        if (!fileExists(path)) {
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
  fill(recentFontsMenu_, recentFonts_, [this](const QString& path) { return loadFontFile(path); });
  fill(recentPicturesMenu_, recentPictures_, [this](const QString& path) { return loadPictureFile(path); });
}

}  // namespace vireon
