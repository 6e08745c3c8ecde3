#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace vireon::watch {

// The time of a reading, counted from any fixed point (a steady clock's epoch, or zero in
// tests). Only differences between readings matter.
using ReadingTime = std::chrono::milliseconds;

// Decides which of the texts read from the screen again and again are passed on. Games
// draw dialogue a letter at a time and may blank or flicker a frame; what a reader wants
// is each text once, complete. A text is passed on when it has been read unchanged for
// the settle time, unless it is empty or equals the text passed on last (a text that
// stays on screen, or comes back after a flicker, is not repeated).
class SettledText {
 public:
  explicit SettledText(ReadingTime settle);

  // Takes the text read at `time` (times never go back) and returns it at the first
  // reading that shows it has stood for the settle time and is to be passed on.
  std::optional<std::u16string> Observe(std::u16string text, ReadingTime time);

 private:
  ReadingTime settle_;
  std::u16string candidate_;
  ReadingTime since_{0};
  std::optional<std::u16string> passedOn_;
};

}  // namespace vireon::watch
