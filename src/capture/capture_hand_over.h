#pragma once

#include "capture/capture_area.h"
#include "platform/picture_surface.h"

namespace vireon {

// What the capture overlay needs of the main window to hand a picked area over. The main
// window implements it over its own controls; tests implement it with a recorder.
class CaptureHandOver {
 public:
  virtual ~CaptureHandOver() = default;

  // Hides the four selection lines of the screenshot area; their endpoints stay.
  virtual void HideSelectionLines() = 0;

  // The screenshot area: the hand-over removes its picture and gives it a new one.
  virtual PictureSurface& ScreenshotArea() = 0;

  // Hides the hint label that invites the user to load or capture a screenshot.
  virtual void HideScreenshotHint() = 0;

  // Moves the anchor of the screenshot area's selection, and only the anchor: the other
  // endpoints of the lines keep their values and the lines stay hidden.
  virtual void SetSelectionAnchor(float x, float y) = 0;

  // Reads the rectangle from the selection's anchor to (x, y), as a release over the
  // screenshot area does. `button` and `shift` are the overlay's release, passed on as
  // the overlay saw them (bits as in selection_rectangle.h).
  virtual void ReadSelection(int button, int shift, float x, float y) = 0;

  // Reads the screenshot area again the way it was last read: its selection as it stands
  // (its anchor and the corner of the last run), or the whole area when the last reading
  // was of the whole picture.
  virtual void RepeatReading() = 0;
};

// The release on the overlay, after the overlay has hidden its own lines: hides the main
// window's lines, removes the picture of the screenshot area and its hint, and, when the
// area between the anchor and the release point covers any pixels, pastes that area of
// `captured` at (0, 0) of the screenshot area, makes what the area then shows its picture,
// moves the selection's anchor to (0, 0) and reads the pasted pixels with the
// overlay's button and shift. Returns the area that was picked, empty or not.
//
// Whatever the screenshot area cannot hold is cut off, but the run is still given the far
// corner of the whole area. Pixels of the area that lie outside `captured` paste nothing.
CaptureArea HandOverCapturedArea(const Picture& captured, float anchorX, float anchorY, int button, int shift,
                                 float releaseX, float releaseY, CaptureHandOver& mainWindow);

// "Capture &Again": pastes `area` of a fresh `captured` screen at (0, 0) of the screenshot
// area as its new picture, as the hand-over did, hides the hint and reads the selection
// the user has now, which is the pasted area itself unless the user has since marked
// another part of it. The selection lines stay as they are. `area` must not be empty.
void RepeatCapturedArea(const Picture& captured, const CaptureArea& area, CaptureHandOver& mainWindow);

}  // namespace vireon
