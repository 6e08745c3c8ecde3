#include "capture/screen_grabber.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace vireon {
namespace {

constexpr const char* kCannotReadScreen =
    "The screen could not be captured: this system does not let programs read the screen "
    "(a Wayland session, for example, refuses it). Save a screenshot as a bitmap file and "
    "open it from the File menu instead.";

}  // namespace

Result<Picture> GrabScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return Result<Picture>::Failure("The screen could not be captured: no screen is attached.");
  return GrabWindowArea(*screen, 0, 0, 0, -1, -1);
}

Result<Picture> GrabWindowArea(QScreen& screen, WId window, int left, int top, int width, int height) {
  const QPixmap pixmap = screen.grabWindow(window, left, top, width, height);
  // Platforms that cannot read the screen hand back a null pixmap rather than an error.
  if (pixmap.isNull() || pixmap.width() <= 0 || pixmap.height() <= 0) {
    return Result<Picture>::Failure(kCannotReadScreen);
  }
  return BitmapToPicture(pixmap.toImage());
}

Picture BitmapToPicture(const QImage& bitmap) {
  const QImage image = bitmap.convertToFormat(QImage::Format_RGB32);
  Picture picture(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) picture.Set(x, y, PackColor(qRed(row[x]), qGreen(row[x]), qBlue(row[x])));
  }
  return picture;
}

}  // namespace vireon
