#include "capture/capture_overlay.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QScreen>

#include <cmath>
#include <utility>

#include "capture/mouse_bits.h"
#include "platform/qt/picture_files.h"

namespace vireon {
namespace {

// The lines' colour, &H000000FF& in the packed form.
const QColor kLineColor(255, 0, 0);

}  // namespace

CaptureOverlay::CaptureOverlay(Picture picture, CaptureHandOver& mainWindow, QWidget* owner, QScreen* screen)
    : QDialog(owner),
      picture_(std::move(picture)),
      mainWindow_(mainWindow),
      screen_(screen != nullptr ? screen : QGuiApplication::primaryScreen()) {
  setObjectName(QStringLiteral("captureOverlay"));
  setWindowTitle(QStringLiteral("Form2"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::CrossCursor);
  // Moves with no button held drag as well, so the overlay must hear them.
  setMouseTracking(true);
  coverScreen();
}

void CaptureOverlay::coverScreen() {
  // A tool window stays out of the task bar; with no frame and the full-screen state its
  // interior starts at the screen's origin, so widget pixel (x, y) shows picture pixel (x, y).
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  if (screen_ != nullptr) {
    devicePixelRatio_ = screen_->devicePixelRatio();
    const QRect geometry = screen_->geometry();
    setGeometry(geometry);
    deviceWidth_ = static_cast<int>(std::lround(geometry.width() * devicePixelRatio_));
    deviceHeight_ = static_cast<int>(std::lround(geometry.height() * devicePixelRatio_));
  } else {
    deviceWidth_ = picture_.width;
    deviceHeight_ = picture_.height;
  }
  setWindowState(Qt::WindowFullScreen);
  shown_ = ImageFromPicture(picture_);
  shown_.setDevicePixelRatio(devicePixelRatio_);
}

void CaptureOverlay::startSelection(float x, float y) {
  if (finished_) return;
  const QRegion before = linesRegion();
  selection_.Press(x, y);
  update(before + linesRegion());
}

void CaptureOverlay::dragSelection(int buttons, float x, float y) {
  if (finished_) return;
  const QRegion before = linesRegion();
  if (selection_.Drag(buttons, x, y, deviceWidth_, deviceHeight_)) update(before + linesRegion());
}

void CaptureOverlay::handOverSelection(int button, int modifiers, float x, float y) {
  if (finished_) return;
  const QRegion before = linesRegion();
  selection_.SetVisible(false);
  update(before);
  const CaptureArea area =
      HandOverCapturedArea(picture_, selection_.AnchorX(), selection_.AnchorY(), button, modifiers, x, y, mainWindow_);
  if (!area.IsEmpty()) handedOver_ = area;
  finish(Outcome::HandedOver);
}

void CaptureOverlay::finish(Outcome outcome) {
  // From here on the handlers ignore input: a second button let go after the hand-over
  // must not hand over again.
  finished_ = true;
  done(outcome == Outcome::HandedOver ? QDialog::Accepted : QDialog::Rejected);
}

float CaptureOverlay::devicePixel(qreal logical) const {
  // Positions arrive in logical pixels; scaled back they land within rounding error of
  // the device pixel, which the small bias keeps from slipping to the one before.
  return static_cast<float>(std::floor(logical * devicePixelRatio_ + 1.0 / 1024));
}

QRegion CaptureOverlay::linesRegion() const {
  QRegion region;
  for (const SelectionLine& line : selection_.Lines()) {
    if (!line.visible) continue;
    const QRectF device(QPointF(std::min(line.X1, line.X2), std::min(line.Y1, line.Y2)),
                        QPointF(std::max(line.X1, line.X2) + 1, std::max(line.Y1, line.Y2) + 1));
    const QRectF logical(device.topLeft() / devicePixelRatio_, device.bottomRight() / devicePixelRatio_);
    region += logical.toAlignedRect().adjusted(-1, -1, 1, 1);
  }
  return region;
}

void CaptureOverlay::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  raise();
  activateWindow();
  setFocus();
}

void CaptureOverlay::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), Qt::black);
  painter.drawImage(QPointF(0, 0), shown_);
  // Lines are drawn in device pixels, through the centres of the pixels they pass.
  painter.scale(1 / devicePixelRatio_, 1 / devicePixelRatio_);
  QPen pen(kLineColor, 1, Qt::SolidLine);
  pen.setCosmetic(true);
  painter.setPen(pen);
  for (const SelectionLine& line : selection_.Lines()) {
    if (!line.visible) continue;
    const QPointF from(line.X1 + 0.5, line.Y1 + 0.5);
    const QPointF to(line.X2 + 0.5, line.Y2 + 0.5);
    if (from == to) {
      painter.drawPoint(from);
    } else {
      painter.drawLine(from, to);
    }
  }
}

void CaptureOverlay::keyPressEvent(QKeyEvent* event) {
  if (finished_) return;
  if (event->key() == Qt::Key_Escape) finish(Outcome::Cancelled);
}

void CaptureOverlay::mousePressEvent(QMouseEvent* event) {
  startSelection(devicePixel(event->position().x()), devicePixel(event->position().y()));
}

void CaptureOverlay::mouseMoveEvent(QMouseEvent* event) {
  dragSelection(ButtonBits(event->buttons()), devicePixel(event->position().x()), devicePixel(event->position().y()));
}

void CaptureOverlay::mouseReleaseEvent(QMouseEvent* event) {
  handOverSelection(ButtonBits(event->button()), ShiftBits(event->modifiers()), devicePixel(event->position().x()),
                    devicePixel(event->position().y()));
}

}  // namespace vireon
