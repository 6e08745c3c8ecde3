#pragma once

#include "capture/capture_hand_over.h"

namespace vireon {

class frmMain;

// The main window's side of the hand-over, through its public controls: the selection
// lines `cparea`, the screenshot area `main`, the hint label `lbl(0)` and `main_MouseUp`.
class MainWindowHandOver final : public CaptureHandOver {
 public:
  explicit MainWindowHandOver(frmMain& window) : window_(window) {}

  void HideSelectionLines() override;
  PictureSurface& MainArea() override;
  void HideScreenshotHint() override;
  void SetMainAnchor(float x, float y) override;
  void MainMouseUp(int button, int shift, float x, float y) override;

 private:
  frmMain& window_;
};

// The "&Capture Screen" command of `window`: captures the screen and shows the overlay,
// or reports through the window's dialogs why the screen could not be read.
void mnucapture_Click(frmMain& window);  // NOLINT(readability-identifier-naming)

// Plugs the command into the window's Tools menu and its Ctrl+D shortcut.
void InstallScreenCapture(frmMain& window);

}  // namespace vireon
