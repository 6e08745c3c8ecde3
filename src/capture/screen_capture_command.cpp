#include "capture/screen_capture_command.h"

#include <QGuiApplication>

#include <utility>

#include "capture/f_screen.h"
#include "capture/mod_capture.h"

namespace vireon {

void RunScreenCapture(QWidget* owner, CaptureHandOver& mainWindow, const ReportCaptureError& reportError) {
  Result<Picture> picture = modCapture::GrabScreen();
  if (!picture) {
    // An overlay without a picture would hide the screen behind an empty window.
    reportError(QString::fromStdString(picture.error()));
    return;
  }
  fScreen overlay(std::move(picture).value(), mainWindow, owner, QGuiApplication::primaryScreen());
  overlay.exec();
}

}  // namespace vireon
