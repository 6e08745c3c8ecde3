#include "workbench/window/picture_box.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <cmath>

#include "workbench/window/picture_conversion.h"
#include "workbench/window/qt_mouse_bits.h"

namespace vireon {
namespace {

// The handlers work in whole pixels; a fractional position (fractional scaling) belongs
// to the pixel it lies in.
float WholePixel(qreal value) { return static_cast<float>(std::floor(value)); }

}  // namespace

PictureBox::PictureBox(int width, int height, const QColor& background, QWidget* parent)
    : QWidget(parent), surface_(width, height, ColorFromQColor(background)) {
  setFixedSize(width, height);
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
  surface_.SetPicture(std::move(picture));
  ScheduleRepaint();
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
    shown_ = ImageFromPicture(surface_.Image());
    shownRevision_ = surface_.Revision();
  }
  return shown_;
}

void PictureBox::paintEvent(QPaintEvent* /*event*/) {
  repaintPending_ = false;
  QPainter painter(this);
  // One picture pixel per widget pixel, never smoothed.
  painter.drawImage(QRect(0, 0, ScaleWidth(), ScaleHeight()), ShownImage());
  if (selection_ == nullptr) return;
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

void PictureBox::mousePressEvent(QMouseEvent* event) {
  emit MouseDown(ButtonBits(event->button()), ShiftBits(event->modifiers()), WholePixel(event->position().x()),
                 WholePixel(event->position().y()));
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
  emit MouseMove(ButtonBits(event->buttons()), ShiftBits(event->modifiers()), WholePixel(event->position().x()),
                 WholePixel(event->position().y()));
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
  emit MouseUp(ButtonBits(event->button()), ShiftBits(event->modifiers()), WholePixel(event->position().x()),
               WholePixel(event->position().y()));
}

}  // namespace vireon
