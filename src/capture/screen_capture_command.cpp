#include "capture/screen_capture_command.h"

#include <QGuiApplication>

#include <utility>

#include "capture/f_screen.h"
#include "capture/mod_capture.h"

namespace vireon {

std::optional<CaptureArea> RunScreenCapture(QWidget* owner, CaptureHandOver& mainWindow,
                                            const ReportCaptureError& reportError) {
  Result<Picture> picture = modCapture::GrabScreen();
  if (!picture) {
    // An overlay without a picture would hide the screen behind an empty window.
    reportError(QString::fromStdString(picture.error()));
    return std::nullopt;
  }
  fScreen overlay(std::move(picture).value(), mainWindow, owner, QGuiApplication::primaryScreen());
  overlay.exec();
  return overlay.HandedOverArea();
}

void RepeatScreenCapture(const CaptureArea& area, CaptureHandOver& mainWindow, const ReportCaptureError& reportError) {
  const Result<Picture> picture = modCapture::GrabScreen();
  if (!picture) {
    reportError(QString::fromStdString(picture.error()));
    return;
  }
  RepeatCapturedArea(picture.value(), area, mainWindow);
}

}  // namespace vireon
