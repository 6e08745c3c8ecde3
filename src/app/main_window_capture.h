#pragma once

#include <QString>

#include <optional>

#include "capture/capture_area.h"
#include "capture/capture_hand_over.h"

namespace vireon {

class MainWindow;

// The main window's side of the hand-over, through its public controls: the selection,
// the screenshot area, its hint and the reading of the selection.
class MainWindowHandOver final : public CaptureHandOver {
 public:
  explicit MainWindowHandOver(MainWindow& window) : window_(window) {}

  void HideSelectionLines() override;
  PictureSurface& ScreenshotArea() override;
  void HideScreenshotHint() override;
  void SetSelectionAnchor(float x, float y) override;
  void ReadSelection(int button, int shift, float x, float y) override;
  void RepeatReading() override;

 private:
  MainWindow& window_;
};

// How long both capture commands wait before reading the screen, so that the menu they
// were chosen from has closed and whatever it covered has been drawn again; only then is
// the screen free of this program's menus. Short enough not to be noticed.
inline constexpr int kMenuClosingDelayMilliseconds = 150;

// The capture commands of one main window and the screen area they last captured.
class ScreenCaptureCommands {
 public:
  explicit ScreenCaptureCommands(MainWindow& window) : window_(window) {}

  // "&Capture Screen": captures the screen and shows the overlay, or reports through the
  // window's dialogs why the screen could not be read. An area handed over is kept and
  // makes "Capture &Again" available.
  void CaptureScreen();
  // "Capture &Again": captures the kept area once more and reads it with the window's
  // current selection. Does nothing before the first capture.
  void CaptureAgain();

  const std::optional<CaptureArea>& LastArea() const { return lastArea_; }

 private:
  void ReportError(const QString& message);

  MainWindow& window_;
  std::optional<CaptureArea> lastArea_;
};

// Plugs both commands into the window's Tools menu and their shortcuts (Ctrl+D, Ctrl+R).
// Each runs once the menu has closed (kMenuClosingDelayMilliseconds after the choice).
// Also grabs the system-wide Capture Again key (InstallCaptureAgainKey).
void InstallScreenCapture(MainWindow& window);

// Grabs the settings file's CaptureAgainKey (Ctrl+Alt+R unless changed) for the whole
// screen, so Capture Again runs while another program, the game, has the focus. Where the
// key cannot be had (not X11, or held by another program) the window's status bar says so
// in one line. The grab lasts as long as the window.
void InstallCaptureAgainKey(MainWindow& window);

}  // namespace vireon
