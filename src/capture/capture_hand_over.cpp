#include "capture/capture_hand_over.h"

#include <optional>

namespace vireon {

CaptureArea HandOverCapturedArea(const Picture& captured, float anchorX, float anchorY, int button, int shift,
                                 float releaseX, float releaseY, CaptureHandOver& mainWindow) {
  mainWindow.HideSelectionLines();
  const CaptureArea area = OrderCorners(anchorX, anchorY, releaseX, releaseY);
  PictureSurface& screenshot = mainWindow.MainArea();
  screenshot.SetPicture(std::nullopt);
  mainWindow.HideScreenshotHint();
  if (area.IsEmpty()) return area;

  screenshot.PaintPicture(captured, 0, 0, area.width, area.height, area.left, area.top);
  // The pasted pixels must be the picture rather than drawing: every recognition run
  // starts by clearing the drawing layer, and later runs must still find them.
  screenshot.SetPicture(screenshot.Image());
  mainWindow.SetMainAnchor(0, 0);
  mainWindow.MainMouseUp(button, shift, area.RunCornerX(), area.RunCornerY());
  return area;
}

}  // namespace vireon
