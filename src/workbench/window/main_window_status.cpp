// The status bar: the font, the picture and the last reading, and why a reading that
// found nothing did.

#include <QFile>
#include <QLabel>
#include <QStatusBar>

#include "workbench/core/font_location.h"
#include "workbench/core/status_texts.h"
#include "workbench/window/main_window.h"

namespace vireon {
namespace {

QLabel* StatusPart(QStatusBar* bar, const QString& name, int stretch) {
  auto* label = new QLabel(bar);
  label->setObjectName(name);
  bar->addWidget(label, stretch);
  return label;
}

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

void MainWindow::createStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("statusBar"));
  fontStatus_ = StatusPart(bar, QStringLiteral("fontStatus"), 0);
  pictureStatus_ = StatusPart(bar, QStringLiteral("pictureStatus"), 0);
  readingStatus_ = StatusPart(bar, QStringLiteral("readingStatus"), 1);
}

void MainWindow::updateFontStatus() {
  const NftrFont& font = reading_.ClassicFont();
  if (!font.IsLoaded()) {
    fontStatus_->clear();
    return;
  }
  // The format-true decoder counts the glyphs the file really holds; the classic model
  // only its own estimate.
  const std::size_t glyphs =
      reading_.ExactFont() != nullptr ? reading_.ExactFont()->glyphs.size() : static_cast<std::size_t>(font.recordCount);
  const FontLocation location = FontLocationFromKey(QFile::encodeName(windowSettings_.FontPath()).toStdString());
  fontStatus_->setText(Text(FontStatusText(FontShownName(location), glyphs)));
}

void MainWindow::updatePictureStatus() {
  const std::optional<Picture>& picture = screenshotArea_->Surface().CurrentPicture();
  if (!picture) {
    pictureStatus_->clear();
    return;
  }
  const int scale = lastReading_.engine == reading::Engine::Exact ? lastReading_.scale : 1;
  pictureStatus_->setText(Text(PictureStatusText(picture->width, picture->height, scale)));
}

void MainWindow::showNotice(const QString& text) {
  constexpr int kNoticeMilliseconds = 15000;
  statusBar()->showMessage(text, kNoticeMilliseconds);
}

void MainWindow::showReading(std::chrono::milliseconds took) {
  // A whole picture's frames around its screens and blocks are drawn first, the ink's
  // marks over them.
  std::vector<reading::Mark> overlay = lastReading_.outlines;
  overlay.insert(overlay.end(), lastReading_.marks.begin(), lastReading_.marks.end());
  screenshotArea_->SetOverlay(std::move(overlay));
  screenshotArea_->update();
  readingStatus_->setText(Text(ReadingStatusText(lastReading_, took)));
  updatePictureStatus();
}

}  // namespace vireon
