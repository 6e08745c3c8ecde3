#include "capture/screen_capture_command.h"

#include <QGuiApplication>

#include <utility>

#include "capture/capture_overlay.h"
#include "capture/screen_grabber.h"

namespace vireon {

std::optional<CaptureArea> RunScreenCapture(QWidget* owner, CaptureHandOver& mainWindow,
                                            const ReportCaptureError& reportError) {
  Result<Picture> picture = GrabScreen();
  if (!picture) {
    // An overlay without a picture would hide the screen behind an empty window.
    reportError(QString::fromStdString(picture.error()));
    return std::nullopt;
  }
  CaptureOverlay overlay(std::move(picture).value(), mainWindow, owner, QGuiApplication::primaryScreen());
  overlay.exec();
  return overlay.handedOverArea();
}

void RepeatScreenCapture(const CaptureArea& area, CaptureHandOver& mainWindow, const ReportCaptureError& reportError) {
  const Result<Picture> picture = GrabScreen();
  if (!picture) {
    reportError(QString::fromStdString(picture.error()));
    return;
  }
  RepeatCapturedArea(picture.value(), area, mainWindow);
}

}  // namespace vireon
