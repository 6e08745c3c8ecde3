// "&Exact Match" and "Read &Whole Screen": the choice of the exact engine in the main
// window and its setting.

#include <QAction>

#include <chrono>

#include "workbench/window/main_window.h"

namespace vireon {

void MainWindow::toggleExactMatch() {
  exactMatchAction_->setChecked(!exactMatchAction_->isChecked());
  updateActions();
  RunRecognition(choices_.lastCornerX, choices_.lastCornerY);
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

void MainWindow::showFontProblemOnce(reading::Engine engine) {
  // Without any font this stops silently. A font one engine's reader took but the other's
  // refused is said once, when that other engine is used, or the user would only see
  // nothing being read.
  const std::string& problem = reading_.FontProblem(engine);
  bool& shown = engine == reading::Engine::Exact ? exactFontProblemShown_ : classicFontProblemShown_;
  if (problem.empty() || shown) return;
  shown = true;
  const QString message = engine == reading::Engine::Exact
                              ? QStringLiteral("Exact Match cannot read with this font.\n%1")
                              : QStringLiteral("Without Exact Match this font cannot be read.\n%1");
  showError(message.arg(QString::fromStdString(problem)));
}

void MainWindow::readWholeScreen() {
  if (!screenshotArea_->HasPicture()) return;
  lastReadingWasWhole_ = true;
  const ColorOrder order = reversedColorsAction_->isChecked() ? ColorOrder::Reversed : ColorOrder::Normal;
  const auto started = std::chrono::steady_clock::now();
  lastReading_ = reading_.ReadWhole(*screenshotArea_, reading::Engine::Exact, order);
  showReading(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started));
  if (lastReading_.status == reading::ReadStatus::Read) {
    textBox_->SetText(lastReading_.Text());
    finishReading();
    return;
  }
  if (reading_.HasFont(reading::Engine::Classic)) textBox_->SetText(std::u16string());
  showFontProblemOnce(reading::Engine::Exact);
}

}  // namespace vireon
