#pragma once

#include <ostream>

#include "batch/run_options.h"

namespace vireon::ocr {

// --watch: reads the area of an X11 screen every interval and writes each new text to
// `out` once it has settled (see watch::SettledText), also to the clipboard and to
// WebSocket clients when asked. Runs until SIGINT or SIGTERM, then returns kExitSuccess
// with `out` flushed. Returns kExitInputFailed, with one line on `err`, when the font
// cannot be read, the screen cannot be read (no X11 display, a Wayland session, an area
// off the screen) or the WebSocket server cannot listen.
int RunWatch(const OcrOptions& options, std::ostream& out, std::ostream& err);

}  // namespace vireon::ocr
