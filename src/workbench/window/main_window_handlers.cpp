// The main window's slots: the selection and its reading, the file, tools, settings and
// help menus.

#include <QAction>
#include <QApplication>
#include <QLabel>

#include <chrono>

#include "workbench/core/auto_optimize.h"
#include "workbench/window/application_info.h"
#include "workbench/window/dialogs.h"
#include "workbench/window/main_window.h"
#include "workbench/window/optimize_dialogs.h"
#include "workbench/window/picture_conversion.h"

namespace vireon {

void MainWindow::startSelection(float x, float y) {
  selection_.Press(x, y);
  screenshotArea_->update();
}

void MainWindow::dragSelection(int buttons, float x, float y) {
  if (selection_.Drag(buttons, x, y, screenshotArea_->ScaleWidth(), screenshotArea_->ScaleHeight())) {
    screenshotArea_->update();
  }
}

void MainWindow::readSelection(float x, float y) {
  // The lines turn dotted as soon as a reading starts, even one that stops for want of a
  // font.
  selection_.SetStyle(LineStyle::Dotted);
  screenshotArea_->update();
  lastReadingWasWhole_ = false;
  const reading::ReadRequest request{
      exactMatchAction_->isChecked() ? reading::Engine::Exact : reading::Engine::Classic,
      reading::SelectionDrag{selection_.AnchorX(), selection_.AnchorY(), x, y},
      reversedColorsAction_->isChecked() ? ColorOrder::Reversed : ColorOrder::Normal,
      choices_.settings,
  };
  const auto started = std::chrono::steady_clock::now();
  lastReading_ = reading_.Read(*screenshotArea_, request);
  showReading(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started));
  if (lastReading_.status == reading::ReadStatus::Read) {
    // The settings menus read this corner again.
    choices_.lastCornerX = x;
    choices_.lastCornerY = y;
    textBox_->SetText(lastReading_.Text());
  } else {
    // With a font loaded for the other engine, the text of an earlier reading goes with
    // its marks: left alone it would look like the answer for this selection.
    const reading::Engine other =
        request.engine == reading::Engine::Exact ? reading::Engine::Classic : reading::Engine::Exact;
    if (reading_.HasFont(other)) textBox_->SetText(std::u16string());
    showFontProblemOnce(request.engine);
  }
  if (lastReading_.status == reading::ReadStatus::Read && !optimizing_) finishReading();
}

void MainWindow::quit() {
  // Every setting was written when it changed; nothing is left to save.
  QApplication::quit();
}

void MainWindow::captureScreen() {
  if (captureCommand_) captureCommand_(*this);
}

void MainWindow::captureAgain() {
  if (captureAgainCommand_ && captureAgainAction_->isEnabled()) captureAgainCommand_(*this);
}

void MainWindow::autoOptimize(Accuracy accuracy) {
  if (accuracy < Accuracy::High || accuracy > Accuracy::Low) return;
  // Every trial would read the same exact text whatever the settings.
  if (exactMatchAction_->isChecked()) return;
  WindowOptimizeDialogs progress(*this, dialogs_);
  optimizing_ = true;
  {
    // Every trial reads the same picture, font and rectangle, so trials share their work.
    const reading::RepeatedReadings repeated(reading_);
    const NftrFont& font = reading_.ClassicFont();
    RunAutoOptimize(menus_, *textBox_, progress, accuracy, selection_.AnchorX(), selection_.AnchorY(),
                    CellSize{font.cellWidth, font.cellHeight});
  }
  optimizing_ = false;
  if (reading_.HasFont(reading::Engine::Classic)) finishReading();
}

// The settings menus' work, check marks and key writes included, is the engine core's.
void MainWindow::setThickness(int thickness) { menus_.mnuthc_Click(thickness); }
void MainWindow::setColorGap(int gap) { menus_.mnucolgap_Click(gap); }
void MainWindow::setColorCount(int count) { menus_.mnuclrs_Click(count); }
void MainWindow::toggleReversedColors() { menus_.mnurev_Click(); }

void MainWindow::reversedColorsTriggered() {
  reversedColorsAction_->setChecked(!reversedColorsAction_->isChecked());
  toggleReversedColors();
}

void MainWindow::SetMenuChecked(MenuGroup group, int index, bool checked) {
  switch (group) {
    case MenuGroup::Thickness: thicknessAction(index).setChecked(checked); break;
    case MenuGroup::ColorGap: colorGapAction(index).setChecked(checked); break;
    case MenuGroup::ColorCount: colorCountAction(index).setChecked(checked); break;
  }
}

bool MainWindow::IsReversedChecked() const { return reversedColorsAction_->isChecked(); }
void MainWindow::SetReversedChecked(bool checked) { reversedColorsAction_->setChecked(checked); }

void MainWindow::RunRecognition(float cornerX, float cornerY) { readSelection(cornerX, cornerY); }

QString MainWindow::aboutText() {
  const QStringList lines{
      QStringLiteral("Written by the Vireon developers"),
      QStringLiteral("Tested by its testers"),
      QString(),
      QStringLiteral("All Your Base Are Belong To Us!"),
      QString(),
      QString::fromStdString(VersionText(kApplication)),
  };
  return lines.join(QLatin1Char('\r'));
}

void MainWindow::showAbout() { dialogs_.ShowMessage(this, aboutText(), MessageIcon::Information, MessageButtons::Ok); }

void MainWindow::showError(const QString& text) {
  dialogs_.ShowMessage(this, text, MessageIcon::Error, MessageButtons::Ok);
}

}  // namespace vireon
