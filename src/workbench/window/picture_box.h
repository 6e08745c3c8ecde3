#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>

#include "platform/memory_surface.h"
#include "platform/picture_surface.h"
#include "capture/selection_rectangle.h"

namespace vireon {

// A picture area of a window: a fixed view of whole pixels that shows a background
// colour, a picture from the top-left corner at one pixel per pixel and a drawing layer,
// and can carry selection lines drawn above all of that. The pixels live in a
// MemorySurface; this widget only shows them and turns mouse events into the classic
// Button / Shift / X / Y form.
//
// A picture larger than the view makes the surface as large as the picture, so every
// coordinate (the interior size, pixels, events, selection lines) is a picture
// coordinate; the view shows the part from the scroll position. The wheel scrolls it
// vertically and Shift with the wheel horizontally. There are no scroll bars, so the
// window's layout stays as it is.
class PictureBox : public QWidget, public PictureSurface {
  Q_OBJECT

 public:
  PictureBox(int width, int height, const QColor& background, QWidget* parent = nullptr);

  int ScaleWidth() const override { return surface_.ScaleWidth(); }
  int ScaleHeight() const override { return surface_.ScaleHeight(); }
  Color ReadPixel(int x, int y) const override { return surface_.ReadPixel(x, y); }
  void ReadSpan(int x, int y, std::span<Color> out) const override { surface_.ReadSpan(x, y, out); }
  void SetPixel(int x, int y, Color color) override;
  void Clear() override;
  void SetPicture(std::optional<Picture> picture) override;
  bool HasPicture() const override { return surface_.HasPicture(); }
  Picture Image() const override { return surface_.Image(); }
  void PaintPicture(const Picture& source, int x, int y, int w, int h, int sx, int sy) override;

  const MemorySurface& Surface() const { return surface_; }
  Color Background() const { return surface_.Background(); }

  // Lines to draw above the picture; they are never part of its pixels. The rectangle
  // belongs to the caller, who calls update() after changing it.
  void SetSelection(const SelectionRectangle* selection);

  QSize sizeHint() const override { return {viewWidth_, viewHeight_}; }

  // The picture pixel shown at the view's top-left corner. Scrolling is clamped so the
  // view never shows beyond the surface.
  int ScrollX() const { return scrollX_; }
  int ScrollY() const { return scrollY_; }
  void ScrollTo(int x, int y);

 signals:
  // Button holds the pressed or released button on press and release and every held
  // button on a move (bits 1 left, 2 right, 4 middle); Shift bits 1 Shift, 2 Ctrl, 4 Alt.
  // X and Y are whole pixels of the area and may lie outside it while a button is held.
  void MouseDown(int button, int shift, float x, float y);
  void MouseMove(int button, int shift, float x, float y);
  void MouseUp(int button, int shift, float x, float y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void ScheduleRepaint();
  const QImage& ShownImage();
  // Makes the surface as large as `picture` where that exceeds the view, or the size of
  // the view again.
  void FitSurfaceTo(const std::optional<Picture>& picture);
  float PicturePixelX(qreal viewX) const;
  float PicturePixelY(qreal viewY) const;

  int viewWidth_;
  int viewHeight_;
  int scrollX_ = 0;
  int scrollY_ = 0;
  MemorySurface surface_;
  const SelectionRectangle* selection_ = nullptr;
  QImage shown_;
  std::uint64_t shownRevision_ = ~std::uint64_t{0};
  bool repaintPending_ = false;
};

}  // namespace vireon
