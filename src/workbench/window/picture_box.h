#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "platform/memory_surface.h"
#include "platform/picture_surface.h"
#include "reading/reading_result.h"
#include "capture/selection_rectangle.h"

namespace vireon {

// A picture area of a window: a view of whole pixels that shows a background colour, a
// picture from the top-left corner at one pixel per pixel and a drawing layer, and can
// carry marks and selection lines drawn above all of that. The pixels live in a
// MemorySurface; this widget only shows them and turns mouse events into the classic
// Button / Shift / X / Y form.
//
// The surface is at least the size given at construction and as large as a larger
// picture, whatever the size of the view, so every coordinate (the interior size, pixels,
// events, selection lines) is a picture coordinate and a reading never depends on the
// window's size. The view may be resized; it shows the part of the surface from the
// scroll position (ScrolledPicture adds scroll bars). The wheel scrolls it vertically and
// Shift with the wheel horizontally.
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

  // Marks drawn over the picture (reading::DrawMarkOverlay), never part of its pixels.
  // A new picture takes them away.
  void SetOverlay(std::vector<reading::Mark> marks);
  const std::vector<reading::Mark>& Overlay() const { return overlay_; }
  // What the view shows of the surface: its pixels with the overlay drawn over them.
  Picture ShownPicture() const;

  // Makes the surface at least `width` x `height` (and at least the picture), emptying
  // its drawing layer; the view stays as large as it is.
  void SetMinimumSurfaceSize(int width, int height);

  QSize sizeHint() const override { return {baseWidth_, baseHeight_}; }
  QSize minimumSizeHint() const override { return {1, 1}; }

  // The picture pixel shown at the view's top-left corner. Scrolling is clamped so the
  // view never shows beyond the surface.
  int ScrollX() const { return scrollX_; }
  int ScrollY() const { return scrollY_; }
  void ScrollTo(int x, int y);

 signals:
  // The scroll position, the view's size or the surface's size changed.
  void ScrollChanged();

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
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ScheduleRepaint();
  const QImage& ShownImage();
  // Makes the surface as large as `picture` where that exceeds the view, or the size of
  // the view again.
  void FitSurfaceTo(const std::optional<Picture>& picture);
  float PicturePixelX(qreal viewX) const;
  float PicturePixelY(qreal viewY) const;

  int ViewWidth() const { return width(); }
  int ViewHeight() const { return height(); }

  int baseWidth_;
  int baseHeight_;
  int scrollX_ = 0;
  int scrollY_ = 0;
  MemorySurface surface_;
  const SelectionRectangle* selection_ = nullptr;
  std::vector<reading::Mark> overlay_;
  QImage shown_;
  std::uint64_t shownRevision_ = ~std::uint64_t{0};
  bool repaintPending_ = false;
};

}  // namespace vireon
