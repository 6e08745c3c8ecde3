#include "capture/f_screen.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QScreen>

#include <cmath>
#include <utility>

#include "platform/qt/picture_files.h"
#include "workbench/window/qt_mouse_bits.h"

namespace vireon {
namespace {

// The lines' colour, &H000000FF& in the packed form.
const QColor kLineColor(255, 0, 0);

}  // namespace

fScreen::fScreen(Picture picture, CaptureHandOver& mainWindow, QWidget* owner, QScreen* screen)
    : QDialog(owner),
      picture_(std::move(picture)),
      mainWindow_(mainWindow),
      screen_(screen != nullptr ? screen : QGuiApplication::primaryScreen()) {
  setObjectName(QStringLiteral("fScreen"));
  setWindowTitle(QStringLiteral("Form2"));
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::CrossCursor);
  // Moves with no button held drag as well, so the overlay must hear them.
  setMouseTracking(true);
  Form_Load();
}

void fScreen::Form_Load() {
  // A tool window stays out of the task bar; with no frame and the full-screen state its
  // interior starts at the screen's origin, so widget pixel (x, y) shows picture pixel (x, y).
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  if (screen_ != nullptr) {
    devicePixelRatio_ = screen_->devicePixelRatio();
    const QRect geometry = screen_->geometry();
    setGeometry(geometry);
    scaleWidth_ = static_cast<int>(std::lround(geometry.width() * devicePixelRatio_));
    scaleHeight_ = static_cast<int>(std::lround(geometry.height() * devicePixelRatio_));
  } else {
    scaleWidth_ = picture_.width;
    scaleHeight_ = picture_.height;
  }
  setWindowState(Qt::WindowFullScreen);
  shown_ = ImageFromPicture(picture_);
  shown_.setDevicePixelRatio(devicePixelRatio_);
}

void fScreen::Form_KeyDown(int keyCode, int /*shift*/) {
  if (unloaded_) return;
  if (keyCode == kEscapeKeyCode) Unload(Outcome::Cancelled);
}

void fScreen::Form_MouseDown(int /*button*/, int /*shift*/, float x, float y) {
  if (unloaded_) return;
  const QRegion before = LinesRegion();
  selection_.Press(x, y);
  update(before + LinesRegion());
}

void fScreen::Form_MouseMove(int button, int /*shift*/, float x, float y) {
  if (unloaded_) return;
  const QRegion before = LinesRegion();
  if (selection_.Drag(button, x, y, scaleWidth_, scaleHeight_)) update(before + LinesRegion());
}

void fScreen::Form_MouseUp(int button, int shift, float x, float y) {
  if (unloaded_) return;
  const QRegion before = LinesRegion();
  selection_.SetVisible(false);
  update(before);
  const CaptureArea area =
      HandOverCapturedArea(picture_, selection_.AnchorX(), selection_.AnchorY(), button, shift, x, y, mainWindow_);
  if (!area.IsEmpty()) handedOver_ = area;
  Unload(Outcome::HandedOver);
}

void fScreen::Unload(Outcome outcome) {
  // From here on the handlers ignore input: a second button let go after the hand-over
  // must not hand over again.
  unloaded_ = true;
  done(outcome == Outcome::HandedOver ? QDialog::Accepted : QDialog::Rejected);
}

float fScreen::DevicePixel(qreal logical) const {
  // Positions arrive in logical pixels; scaled back they land within rounding error of
  // the device pixel, which the small bias keeps from slipping to the one before.
  return static_cast<float>(std::floor(logical * devicePixelRatio_ + 1.0 / 1024));
}

QRegion fScreen::LinesRegion() const {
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

void fScreen::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  raise();
  activateWindow();
  setFocus();
}

void fScreen::paintEvent(QPaintEvent* event) {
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

void fScreen::keyPressEvent(QKeyEvent* event) {
  Form_KeyDown(event->key() == Qt::Key_Escape ? kEscapeKeyCode : event->key(), ShiftBits(event->modifiers()));
}

void fScreen::mousePressEvent(QMouseEvent* event) {
  Form_MouseDown(ButtonBits(event->button()), ShiftBits(event->modifiers()), DevicePixel(event->position().x()),
                 DevicePixel(event->position().y()));
}

void fScreen::mouseMoveEvent(QMouseEvent* event) {
  Form_MouseMove(ButtonBits(event->buttons()), ShiftBits(event->modifiers()), DevicePixel(event->position().x()),
                 DevicePixel(event->position().y()));
}

void fScreen::mouseReleaseEvent(QMouseEvent* event) {
  Form_MouseUp(ButtonBits(event->button()), ShiftBits(event->modifiers()), DevicePixel(event->position().x()),
               DevicePixel(event->position().y()));
}

}  // namespace vireon
