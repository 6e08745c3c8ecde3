#pragma once

#include <QDialog>
#include <QImage>
#include <QRegion>

#include <optional>

#include "capture/capture_hand_over.h"
#include "capture/selection_rectangle.h"
#include "platform/picture_surface.h"

class QScreen;

namespace vireon {

// The capture overlay: a borderless, topmost window over the whole primary screen, kept
// out of the task bar, that shows the captured picture from the screen's top-left corner
// at one picture pixel per device pixel, so the screen looks frozen. The user drags a
// rectangle of solid red lines over it; the release hands the area over to the main
// window and closes the overlay, and Escape closes it without touching the main window.
//
// The selection works in device pixels of the screen, which are pixels of the picture;
// on a scaled screen the mouse events are converted before they reach it.
class CaptureOverlay : public QDialog {
  Q_OBJECT

 public:
  // `picture` is the screen as captured from `screen` (nullptr: the primary screen).
  // `mainWindow` receives the hand-over and must outlive the overlay.
  CaptureOverlay(Picture picture, CaptureHandOver& mainWindow, QWidget* owner = nullptr, QScreen* screen = nullptr);

  // The interior in device pixels: the whole screen. The drag corner stays strictly inside.
  int deviceWidth() const { return deviceWidth_; }
  int deviceHeight() const { return deviceHeight_; }

  const Picture& capturedPicture() const { return picture_; }
  const SelectionLine& selectionLine(int index) const { return selection_.Line(index); }
  const SelectionRectangle& selection() const { return selection_; }

  // Whether a release or Escape has closed the overlay; it then ignores further input.
  bool isFinished() const { return finished_; }
  // The area the release handed over, when it covered any pixels.
  const std::optional<CaptureArea>& handedOverArea() const { return handedOver_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  enum class Outcome { HandedOver, Cancelled };
  // Makes the overlay topmost and as large as its screen.
  void coverScreen();
  // `buttons` is the set of buttons (bits 1 left, 2 right, 4 middle): the changed one for
  // a press or a release, the held ones for a move. `modifiers`: 1 Shift, 2 Ctrl, 4 Alt.
  void startSelection(float x, float y);
  void dragSelection(int buttons, float x, float y);
  void handOverSelection(int button, int modifiers, float x, float y);
  void finish(Outcome outcome);
  float devicePixel(qreal logical) const;
  // The widget area the visible lines cover, for repainting only what a drag changes.
  QRegion linesRegion() const;

  Picture picture_;
  QImage shown_;
  CaptureHandOver& mainWindow_;
  QScreen* screen_;
  qreal devicePixelRatio_ = 1;
  int deviceWidth_ = 0;
  int deviceHeight_ = 0;
  SelectionRectangle selection_{kCaptureOverlayRules};
  bool finished_ = false;
  std::optional<CaptureArea> handedOver_;
};

}  // namespace vireon
