#include "workbench/window/picture_box.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "reading/marks.h"
#include "workbench/window/picture_conversion.h"
#include "capture/mouse_bits.h"

namespace vireon {
namespace {

// The handlers work in whole pixels; a fractional position (fractional scaling) belongs
// to the pixel it lies in.
float WholePixel(qreal value) { return static_cast<float>(std::floor(value)); }

// One notch of a wheel (120 units of angle) scrolls this many pixels, about two lines of
// game text at twice its size.
constexpr int kPixelsPerWheelNotch = 48;
constexpr int kAnglePerWheelNotch = 120;

}  // namespace

PictureBox::PictureBox(int width, int height, const QColor& background, QWidget* parent)
    : QWidget(parent), baseWidth_(width), baseHeight_(height), surface_(width, height, ColorFromQColor(background)) {
  resize(width, height);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::SetPixel(int x, int y, Color color) {
  surface_.SetPixel(x, y, color);
  ScheduleRepaint();
}

void PictureBox::Clear() {
  surface_.Clear();
  ScheduleRepaint();
}

void PictureBox::SetPicture(std::optional<Picture> picture) {
  overlay_.clear();
  shownRevision_ = ~std::uint64_t{0};
  FitSurfaceTo(picture);
  surface_.SetPicture(std::move(picture));
  ScheduleRepaint();
}

void PictureBox::FitSurfaceTo(const std::optional<Picture>& picture) {
  const int width = picture ? std::max(baseWidth_, picture->width) : baseWidth_;
  const int height = picture ? std::max(baseHeight_, picture->height) : baseHeight_;
  if (width == surface_.ScaleWidth() && height == surface_.ScaleHeight()) return;
  surface_ = MemorySurface(width, height, surface_.Background());
  // The new surface counts its revisions from the start again.
  shownRevision_ = ~std::uint64_t{0};
  // A picture of another size starts at its top-left corner.
  scrollX_ = 0;
  scrollY_ = 0;
  emit ScrollChanged();
}

void PictureBox::SetMinimumSurfaceSize(int width, int height) {
  baseWidth_ = width;
  baseHeight_ = height;
  std::optional<Picture> picture = surface_.CurrentPicture();
  FitSurfaceTo(picture);
  surface_.SetPicture(std::move(picture));
  updateGeometry();
  ScheduleRepaint();
}

void PictureBox::SetOverlay(std::vector<reading::Mark> marks) {
  if (marks.empty() && overlay_.empty()) return;
  overlay_ = std::move(marks);
  shownRevision_ = ~std::uint64_t{0};
  update();
}

Picture PictureBox::ShownPicture() const {
  Picture shown = surface_.Image();
  reading::DrawMarkOverlay(shown, overlay_);
  return shown;
}

void PictureBox::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A larger view may now show beyond the scroll position's reach.
  const int x = scrollX_;
  const int y = scrollY_;
  scrollX_ = -1;
  ScrollTo(x, y);
  emit ScrollChanged();
}

void PictureBox::ScrollTo(int x, int y) {
  const int clampedX = std::clamp(x, 0, std::max(0, ScaleWidth() - ViewWidth()));
  const int clampedY = std::clamp(y, 0, std::max(0, ScaleHeight() - ViewHeight()));
  if (clampedX == scrollX_ && clampedY == scrollY_) return;
  scrollX_ = clampedX;
  scrollY_ = clampedY;
  update();
  emit ScrollChanged();
}

void PictureBox::PaintPicture(const Picture& source, int x, int y, int w, int h, int sx, int sy) {
  surface_.PaintPicture(source, x, y, w, h, sx, sy);
  ScheduleRepaint();
}

void PictureBox::SetSelection(const SelectionRectangle* selection) {
  selection_ = selection;
  update();
}

// The engine marks thousands of pixels in one run; one repaint after it is enough.
void PictureBox::ScheduleRepaint() {
  if (repaintPending_) return;
  repaintPending_ = true;
  update();
}

const QImage& PictureBox::ShownImage() {
  if (shownRevision_ != surface_.Revision()) {
    shown_ = ImageFromPicture(ShownPicture());
    shownRevision_ = surface_.Revision();
  }
  return shown_;
}

void PictureBox::paintEvent(QPaintEvent* /*event*/) {
  repaintPending_ = false;
  QPainter painter(this);
  // One picture pixel per widget pixel, never smoothed; a view larger than the surface
  // shows the window's own background beyond it.
  const int shownWidth = std::min(ViewWidth(), ScaleWidth() - scrollX_);
  const int shownHeight = std::min(ViewHeight(), ScaleHeight() - scrollY_);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  painter.drawImage(QRect(0, 0, shownWidth, shownHeight), ShownImage(), QRect(scrollX_, scrollY_, shownWidth, shownHeight));
  if (selection_ == nullptr) return;
  painter.translate(-scrollX_, -scrollY_);
  for (const SelectionLine& line : selection_->Lines()) {
    if (!line.visible) continue;
    QPen pen(QColor(255, 0, 0));
    pen.setCosmetic(true);
    pen.setWidth(1);
    if (line.style == LineStyle::Dotted) pen.setDashPattern({1.0, 1.0});
    painter.setPen(pen);
    const QPointF from(line.X1, line.Y1);
    const QPointF to(line.X2, line.Y2);
    if (from == to) {
      painter.drawPoint(from);
    } else {
      painter.drawLine(from, to);
    }
  }
}

float PictureBox::PicturePixelX(qreal viewX) const { return WholePixel(viewX) + static_cast<float>(scrollX_); }
float PictureBox::PicturePixelY(qreal viewY) const { return WholePixel(viewY) + static_cast<float>(scrollY_); }

void PictureBox::mousePressEvent(QMouseEvent* event) {
  emit MouseDown(ButtonBits(event->button()), ShiftBits(event->modifiers()), PicturePixelX(event->position().x()),
                 PicturePixelY(event->position().y()));
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
  emit MouseMove(ButtonBits(event->buttons()), ShiftBits(event->modifiers()), PicturePixelX(event->position().x()),
                 PicturePixelY(event->position().y()));
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
  emit MouseUp(ButtonBits(event->button()), ShiftBits(event->modifiers()), PicturePixelX(event->position().x()),
               PicturePixelY(event->position().y()));
}

void PictureBox::wheelEvent(QWheelEvent* event) {
  // Touchpads report exact pixels; wheels report notches of angle.
  const QPoint distance = event->pixelDelta().isNull()
                              ? event->angleDelta() * kPixelsPerWheelNotch / kAnglePerWheelNotch
                              : event->pixelDelta();
  // Some systems already turn Shift with the wheel into a horizontal turn.
  const bool horizontal = (event->modifiers() & Qt::ShiftModifier) != 0 || distance.y() == 0;
  const int along = distance.y() != 0 ? distance.y() : distance.x();
  // Turning the wheel away from the user shows what lies above (or to the left).
  if (horizontal) {
    ScrollTo(scrollX_ - along, scrollY_);
  } else {
    ScrollTo(scrollX_, scrollY_ - along);
  }
  event->accept();
}

}  // namespace vireon
