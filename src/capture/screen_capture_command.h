#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "capture/capture_hand_over.h"

class QWidget;

namespace vireon {

// Shows a message to the user as an error box, modal to the main window.
using ReportCaptureError = std::function<void(const QString& message)>;

// What the "&Capture Screen" command does (Ctrl+D). Captures the primary screen first, so
// the overlay is not in the picture, then shows the capture overlay over it, modal to
// `owner`, and returns once the overlay has closed, after the hand-over to `mainWindow`
// if there was one. When the screen cannot be read, `reportError` is given the reason,
// no overlay is shown and the main window is left as it was. Returns the area handed
// over, in pixels of the screen, when one covering any pixels was.
std::optional<CaptureArea> RunScreenCapture(QWidget* owner, CaptureHandOver& mainWindow,
                                            const ReportCaptureError& reportError);

// "Capture &Again": captures the screen without an overlay and hands `area` of it to
// `mainWindow` to be read with its current selection (RepeatCapturedArea). When the
// screen cannot be read, `reportError` is given the reason and nothing changes.
void RepeatScreenCapture(const CaptureArea& area, CaptureHandOver& mainWindow, const ReportCaptureError& reportError);

}  // namespace vireon
