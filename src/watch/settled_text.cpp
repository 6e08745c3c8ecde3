#include "watch/settled_text.h"

#include <utility>

namespace vireon::watch {

SettledText::SettledText(ReadingTime settle) : settle_(settle) {}

std::optional<std::u16string> SettledText::Observe(std::u16string text, ReadingTime time) {
  // A change restarts the clock, so a text still being drawn never stands long enough.
  if (text != candidate_) {
    candidate_ = std::move(text);
    since_ = time;
  }
  if (time - since_ < settle_) return std::nullopt;
  // Once passed on, the text equals the last one passed on for as long as it stays.
  if (candidate_.empty() || candidate_ == passedOn_) return std::nullopt;
  passedOn_ = candidate_;
  return candidate_;
}

}  // namespace vireon::watch
