// "&Exact Match" and "Read &Whole Screen": the choice of the exact engine in the main
// window and its setting.

#include <QAction>

#include <chrono>

#include "workbench/window/main_window.h"

namespace vireon {

void MainWindow::toggleExactMatch() {
  exactMatchAction_->setChecked(!exactMatchAction_->isChecked());
  updateActions();
  const SessionState& state = reading_.ClassicSession();
  RunRecognition(state.lastCornerX, state.lastCornerY);
  windowSettings_.SetExactMatch(exactMatchAction_->isChecked());
}

void MainWindow::exactMatchTriggered() {
  exactMatchAction_->setChecked(!exactMatchAction_->isChecked());
  toggleExactMatch();
}

void MainWindow::restoreExactMatch() {
  const std::optional<bool> enabled = windowSettings_.ExactMatch();
  if (!enabled) return;
  exactMatchAction_->setChecked(*enabled);
  updateActions();
}

void MainWindow::showExactFontProblemOnce() {
  // Without any font this stops as silently as the classic reading. A font the classic
  // reader took but the decoder refused is said once, or the user would only see
  // nothing being read.
  if (reading_.ExactProblem().empty() || exactFontProblemShown_) return;
  exactFontProblemShown_ = true;
  showError(QStringLiteral("Exact Match cannot read with this font.\n%1").arg(exactFontProblem()));
}

void MainWindow::readWholeScreen() {
  if (!screenshotArea_->HasPicture()) return;
  const ColorOrder order = reversedColorsAction_->isChecked() ? ColorOrder::Reversed : ColorOrder::Normal;
  const auto started = std::chrono::steady_clock::now();
  lastReading_ = reading_.ReadWhole(*screenshotArea_, reading::Engine::Exact, order);
  showReading(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started));
  if (lastReading_.status == reading::ReadStatus::Read) {
    textBox_->SetText(lastReading_.text);
    finishReading();
    return;
  }
  if (reading_.ClassicSession().Font().IsLoaded()) textBox_->SetText(std::u16string());
  showExactFontProblemOnce();
}

}  // namespace vireon
