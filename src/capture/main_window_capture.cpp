#include "capture/main_window_capture.h"

#include <QLabel>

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

void mnucapture_Click(frmMain& window) {
  MainWindowHandOver handOver(window);
  RunScreenCapture(&window, handOver, [&window](const QString& message) {
    window.UserDialogs().ShowMessage(&window, message, MessageIcon::Error, MessageButtons::Ok);
  });
}

void InstallScreenCapture(frmMain& window) { window.SetCaptureCommand(&mnucapture_Click); }

}  // namespace vireon
