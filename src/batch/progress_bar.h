#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

namespace vireon::batch {

// Whether the stream the bar would draw on is a terminal. Anywhere else (a file, a pipe, a
// log) a bar redrawn with carriage returns would only be noise.
enum class Terminal { Yes, No };

// How many pictures a batch may have before it earns a bar: a handful is read in a blink.
inline constexpr std::size_t kFewPictures = 5;

using ProgressClock = std::chrono::steady_clock;

// A one-line progress bar on a terminal: "[#####.....] 12/40 pictures  3.1/s  0:09 left".
// It is drawn only on a terminal and only for more than kFewPictures pictures; otherwise
// every call writes nothing. The caller gives the time, so a test can drive it.
class ProgressBar {
 public:
  ProgressBar(std::ostream& out, Terminal terminal, std::size_t total, ProgressClock::time_point start);

  bool Shown() const { return shown_; }

  // Draws the bar for `done` pictures finished at `now`. Redraws at most every
  // kRedrawInterval, except that the last picture is always drawn.
  void Update(std::size_t done, ProgressClock::time_point now);

  // Takes the bar off its line, so a message can be written there; the next Update
  // draws it again.
  void Clear();

  // Takes the bar away for good at the end of the batch.
  void Finish() { Clear(); }

  // The bar's text without any terminal control: done/total, the rate in pictures per
  // second and the time left, once a picture has taken measurable time.
  static std::string Line(std::size_t done, std::size_t total, std::chrono::duration<double> elapsed);

  static constexpr std::chrono::milliseconds kRedrawInterval{100};

 private:
  std::ostream& out_;
  bool shown_;
  std::size_t total_;
  ProgressClock::time_point start_;
  std::optional<ProgressClock::time_point> lastDrawn_;
  bool onScreen_ = false;
};

}  // namespace vireon::batch
