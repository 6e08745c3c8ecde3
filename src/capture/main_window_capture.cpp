#include "capture/main_window_capture.h"

#include <QAction>
#include <QLabel>
#include <QTimer>

#include <functional>
#include <memory>

#include "workbench/window/dialogs.h"
#include "workbench/window/frm_main.h"
#include "capture/screen_capture_command.h"

namespace vireon {

void MainWindowHandOver::HideSelectionLines() {
  window_.Selection().SetVisible(false);
  window_.RefreshSelection();
}

PictureSurface& MainWindowHandOver::MainArea() { return window_.main(); }

void MainWindowHandOver::HideScreenshotHint() { window_.lbl(0).hide(); }

void MainWindowHandOver::SetMainAnchor(float x, float y) {
  window_.Selection().SetAnchor(x, y);
  window_.RefreshSelection();
}

void MainWindowHandOver::MainMouseUp(int button, int shift, float x, float y) {
  window_.main_MouseUp(button, shift, x, y);
}

void MainWindowHandOver::RepeatReading() {
  window_.RunRecognition(window_.State().lastCornerX, window_.State().lastCornerY);
}

void ScreenCaptureCommands::CaptureScreen() {
  MainWindowHandOver handOver(window_);
  const std::optional<CaptureArea> area =
      RunScreenCapture(&window_, handOver, [this](const QString& message) { ReportError(message); });
  if (!area) return;
  lastArea_ = area;
  window_.mnuagain().setEnabled(true);
}

void ScreenCaptureCommands::CaptureAgain() {
  if (!lastArea_) return;
  MainWindowHandOver handOver(window_);
  RepeatScreenCapture(*lastArea_, handOver, [this](const QString& message) { ReportError(message); });
}

void ScreenCaptureCommands::ReportError(const QString& message) {
  window_.UserDialogs().ShowMessage(&window_, message, MessageIcon::Error, MessageButtons::Ok);
}

void InstallScreenCapture(frmMain& window) {
  auto commands = std::make_shared<ScreenCaptureCommands>(window);
  // With the window as the timer's context, a command still waiting when it closes is dropped.
  const auto later = [](frmMain& target, const std::function<void()>& step) {
    QTimer::singleShot(kMenuClosingDelayMilliseconds, &target, step);
  };
  window.SetCaptureCommand([commands, later](frmMain& target) { later(target, [commands] { commands->CaptureScreen(); }); });
  window.SetCaptureAgainCommand(
      [commands, later](frmMain& target) { later(target, [commands] { commands->CaptureAgain(); }); });
}

}  // namespace vireon
