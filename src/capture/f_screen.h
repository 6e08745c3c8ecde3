#pragma once

#include <QDialog>
#include <QImage>
#include <QRegion>

#include <optional>

#include "capture/capture_hand_over.h"
#include "platform/picture_surface.h"
#include "capture/selection_rectangle.h"

class QScreen;

namespace vireon {

// The capture overlay: a borderless, topmost window over the whole primary screen, kept
// out of the task bar, that shows the captured picture from the screen's top-left corner
// at one picture pixel per device pixel, so the screen looks frozen. The user drags a
// rectangle of solid red lines over it; the release hands the area over to the main
// window and closes the overlay, and Escape closes it without touching the main window.
//
// The handlers take coordinates in device pixels of the screen, which are pixels of the
// picture; on a scaled screen the mouse events are converted before they reach them.
class fScreen : public QDialog {  // NOLINT(readability-identifier-naming)
  Q_OBJECT

 public:
  // The key code that closes the overlay.
  static constexpr int kEscapeKeyCode = 27;

  // `picture` is the screen as captured from `screen` (nullptr: the primary screen).
  // `mainWindow` receives the hand-over and must outlive the overlay.
  fScreen(Picture picture, CaptureHandOver& mainWindow, QWidget* owner = nullptr, QScreen* screen = nullptr);

  // Makes the overlay topmost and as large as its screen; run once by the constructor.
  void Form_Load();
  // Escape (27) closes the overlay; every other key is ignored.
  void Form_KeyDown(int keyCode, int shift);
  // Button is the set of buttons (bits 1 left, 2 right, 4 middle): the changed one for a
  // press or a release, the held ones for a move. Shift bits: 1 Shift, 2 Ctrl, 4 Alt.
  void Form_MouseDown(int button, int shift, float x, float y);
  void Form_MouseMove(int button, int shift, float x, float y);
  void Form_MouseUp(int button, int shift, float x, float y);

  // The interior in device pixels: the whole screen. The drag corner stays strictly inside.
  int ScaleWidth() const { return scaleWidth_; }
  int ScaleHeight() const { return scaleHeight_; }

  const Picture& CapturedPicture() const { return picture_; }
  const SelectionLine& cparea(int index) const { return selection_.Line(index); }  // NOLINT(readability-identifier-naming)
  const SelectionRectangle& Selection() const { return selection_; }

  // Whether a release or Escape has closed the overlay; it then ignores further input.
  bool IsUnloaded() const { return unloaded_; }
  // The area the release handed over, when it covered any pixels.
  const std::optional<CaptureArea>& HandedOverArea() const { return handedOver_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  enum class Outcome { HandedOver, Cancelled };
  void Unload(Outcome outcome);
  float DevicePixel(qreal logical) const;
  // The widget area the visible lines cover, for repainting only what a drag changes.
  QRegion LinesRegion() const;

  Picture picture_;
  QImage shown_;
  CaptureHandOver& mainWindow_;
  QScreen* screen_;
  qreal devicePixelRatio_ = 1;
  int scaleWidth_ = 0;
  int scaleHeight_ = 0;
  SelectionRectangle selection_{kCaptureOverlayRules};
  bool unloaded_ = false;
  std::optional<CaptureArea> handedOver_;
};

}  // namespace vireon
