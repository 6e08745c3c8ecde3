#include "app/main_window_capture.h"

#include <QAction>
#include <QLabel>
#include <QTimer>

#include <functional>
#include <memory>

#include "capture/screen_capture_command.h"
#include "app/system_wide_key.h"
#include "workbench/window/dialogs.h"
#include "workbench/window/main_window.h"

namespace vireon {

void MainWindowHandOver::HideSelectionLines() {
  window_.selection().SetVisible(false);
  window_.refreshSelection();
}

PictureSurface& MainWindowHandOver::ScreenshotArea() { return window_.screenshotArea(); }

void MainWindowHandOver::HideScreenshotHint() { window_.screenshotHint().hide(); }

void MainWindowHandOver::SetSelectionAnchor(float x, float y) {
  window_.selection().SetAnchor(x, y);
  window_.refreshSelection();
}

// The window reads whatever button was let go, as a release over its own area does.
void MainWindowHandOver::ReadSelection(int /*button*/, int /*shift*/, float x, float y) { window_.readSelection(x, y); }

// After Read Whole Screen the new capture is read whole too; after a drag, its selection.
void MainWindowHandOver::RepeatReading() {
  if (window_.lastReadingWasWhole()) {
    window_.readWholeScreen();
    return;
  }
  window_.RunRecognition(window_.choices().lastCornerX, window_.choices().lastCornerY);
}

void ScreenCaptureCommands::CaptureScreen() {
  MainWindowHandOver handOver(window_);
  const std::optional<CaptureArea> area =
      RunScreenCapture(&window_, handOver, [this](const QString& message) { ReportError(message); });
  if (!area) return;
  lastArea_ = area;
  window_.captureAgainAction().setEnabled(true);
}

void ScreenCaptureCommands::CaptureAgain() {
  if (!lastArea_) return;
  MainWindowHandOver handOver(window_);
  RepeatScreenCapture(*lastArea_, handOver, [this](const QString& message) { ReportError(message); });
}

void ScreenCaptureCommands::ReportError(const QString& message) {
  window_.dialogs().ShowMessage(&window_, message, MessageIcon::Error, MessageButtons::Ok);
}

void InstallScreenCapture(MainWindow& window) {
  auto commands = std::make_shared<ScreenCaptureCommands>(window);
  // With the window as the timer's context, a command still waiting when it closes is dropped.
  const auto later = [](MainWindow& target, const std::function<void()>& step) {
    QTimer::singleShot(kMenuClosingDelayMilliseconds, &target, step);
  };
  window.setCaptureCommand([commands, later](MainWindow& target) { later(target, [commands] { commands->CaptureScreen(); }); });
  window.setCaptureAgainCommand(
      [commands, later](MainWindow& target) { later(target, [commands] { commands->CaptureAgain(); }); });
  InstallCaptureAgainKey(window);
}

void InstallCaptureAgainKey(MainWindow& window) {
  const QKeySequence key = window.windowSettings().CaptureAgainKey();
  if (key.isEmpty()) return;
  Result<std::unique_ptr<SystemWideKey>> grabbed = SystemWideKey::Grab(key);
  if (!grabbed) {
    // Ctrl+R in the window still works; one line says why the other key does not.
    window.showNotice(QString::fromStdString(grabbed.error()));
    return;
  }
  SystemWideKey* grab = std::move(grabbed).value().release();
  grab->setObjectName(QStringLiteral("captureAgainKey"));
  grab->setParent(&window);
  QObject::connect(grab, &SystemWideKey::Pressed, &window, &MainWindow::captureAgain);
}

}  // namespace vireon
