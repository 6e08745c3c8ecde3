#include "capture/capture_hand_over.h"

#include <optional>

namespace vireon {
namespace {

void PasteArea(const Picture& captured, const CaptureArea& area, PictureSurface& screenshot) {
  screenshot.PaintPicture(captured, 0, 0, area.width, area.height, area.left, area.top);
  // The pasted pixels must be the picture rather than drawing: every recognition run
  // starts by clearing the drawing layer, and later runs must still find them.
  screenshot.SetPicture(screenshot.Image());
}

}  // namespace

CaptureArea HandOverCapturedArea(const Picture& captured, float anchorX, float anchorY, int button, int shift,
                                 float releaseX, float releaseY, CaptureHandOver& mainWindow) {
  mainWindow.HideSelectionLines();
  const CaptureArea area = OrderCorners(anchorX, anchorY, releaseX, releaseY);
  PictureSurface& screenshot = mainWindow.ScreenshotArea();
  screenshot.SetPicture(std::nullopt);
  mainWindow.HideScreenshotHint();
  if (area.IsEmpty()) return area;

  PasteArea(captured, area, screenshot);
  mainWindow.SetSelectionAnchor(0, 0);
  mainWindow.ReadSelection(button, shift, area.RunCornerX(), area.RunCornerY());
  return area;
}

void RepeatCapturedArea(const Picture& captured, const CaptureArea& area, CaptureHandOver& mainWindow) {
  PictureSurface& screenshot = mainWindow.ScreenshotArea();
  screenshot.SetPicture(std::nullopt);
  PasteArea(captured, area, screenshot);
  mainWindow.HideScreenshotHint();
  mainWindow.RepeatReading();
}

}  // namespace vireon
