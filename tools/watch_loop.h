#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/picture_surface.h"
#include "platform/result.h"
#include "tools/ocr_options.h"

namespace vireon::ocr {

// "X,Y,W,H" as --watch takes it: four whole numbers, the size at least 1 x 1. Fails with
// a message that quotes the text and says what is wrong.
Result<WatchArea> WatchAreaFromText(std::string_view text);

// Refuses an area that does not lie wholly on a screen of the given size, naming both.
std::optional<std::string> AreaOffScreenProblem(const WatchArea& area, int screenWidth, int screenHeight);

// Decides when a text read again and again is finished: dialogue drawn letter by letter
// changes at every reading until its line is complete. A text is given out once it has
// stayed the same for the settle time, and only when it differs from the text settled
// before; a settled empty text (the box closed) is never given out but lets the same
// text count as new again. When the settled text only adds lines below the previous one,
// as a dialogue box does that types its next line under the last, only the added lines
// are given out, so each line is given once.
class SettledText {
 public:
  using Clock = std::chrono::steady_clock;

  explicit SettledText(std::chrono::milliseconds settle) : settle_(settle) {}

  // The text read at `now`, lines ended by "\r\n", "\n" or "\r". Returns what is new in
  // it, lines separated by "\r\n", when it has just settled.
  std::optional<std::u16string> Feed(const std::u16string& text, Clock::time_point now);

 private:
  std::chrono::milliseconds settle_;
  std::optional<std::u16string> candidate_;
  Clock::time_point since_;
  bool decided_ = false;
  std::u16string lastSettled_;
};

// Reads the text of one picture of the area, lines as read; the caller has the font and
// the engine.
using ReadPicture = std::function<std::u16string(const Picture&)>;

// One output line for a settled text: the text's lines as they are (line feeds between,
// none at the end) and a line feed, or one JSON object {"time", "text"} with the time
// in UTC to the millisecond ("2026-05-01T18:30:05.250Z").
std::string WatchLine(std::u16string_view plainText, OutputFormat format, std::string_view utcTime);

// --watch: reads options.watch.area of the X11 screen every interval until SIGINT or
// SIGTERM and writes each new settled text (SettledText), its lines joined when asked,
// to `out` as WatchLine, and with the options also to the clipboard and to every
// WebSocket client. Returns 0 when interrupted; 1, with a message on `err`, when the
// screen cannot be read (a Wayland session, no display), the area is not on it or the
// WebSocket port cannot be used.
int RunWatch(const OcrOptions& options, const ReadPicture& read, std::ostream& out, std::ostream& err);

}  // namespace vireon::ocr
