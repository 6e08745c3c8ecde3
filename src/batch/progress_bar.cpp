#include "batch/progress_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vireon::batch {
namespace {

constexpr std::size_t kBarWidth = 24;
// Return to the start of the line and erase it (the ANSI "erase in line" sequence).
constexpr const char* kEraseLine = "\r\033[K";

std::string Duration(double seconds) {
  const auto whole = static_cast<long long>(std::llround(seconds));
  char text[32];
  if (whole >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  }
  return text;
}

}  // namespace

ProgressBar::ProgressBar(std::ostream& out, Terminal terminal, std::size_t total, ProgressClock::time_point start)
    : out_(out), shown_(terminal == Terminal::Yes && total > kFewPictures), total_(total), start_(start) {}

void ProgressBar::Update(std::size_t done, ProgressClock::time_point now) {
  if (!shown_) return;
  const bool last = done >= total_;
  if (!last && lastDrawn_ && now - *lastDrawn_ < kRedrawInterval && onScreen_) return;
  lastDrawn_ = now;
  out_ << kEraseLine << Line(done, total_, now - start_) << std::flush;
  onScreen_ = true;
}

void ProgressBar::Clear() {
  if (!onScreen_) return;
  out_ << kEraseLine << std::flush;
  onScreen_ = false;
}

std::string ProgressBar::Line(std::size_t done, std::size_t total, std::chrono::duration<double> elapsed) {
  const std::size_t filled = total == 0 ? kBarWidth : std::min(kBarWidth, done * kBarWidth / total);
  std::string line = "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '.') + "] " +
                     std::to_string(done) + "/" + std::to_string(total) + " pictures";
  const double seconds = elapsed.count();
  if (done == 0 || seconds <= 0.0) return line;
  const double rate = static_cast<double>(done) / seconds;
  char rateText[32];
  std::snprintf(rateText, sizeof rateText, "  %.1f/s", rate);
  line += rateText;
  const std::size_t remaining = total > done ? total - done : 0;
  line += "  " + Duration(static_cast<double>(remaining) / rate) + " left";
  return line;
}

}  // namespace vireon::batch
