#include "transcript/game_pixel_change.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vireon::transcript {
namespace {

// Brightness differences up to this are coding noise: H.264 and VP9 at a rate factor of 30
// move a held frame's pixels by a few steps, and by up to about 30 around sharp strokes
// when a key frame is coded anew. The lightest stroke of a letter at its thinnest, blurred
// by 4:2:0 coding at 1x, still differs from its background by twice that.
constexpr int kNoise = 40;
// A change of more than this share of the game's pixels is a new scene, not a letter.
constexpr int kSceneShareDenominator = 3;
constexpr std::ptrdiff_t kCacheLine = 64;
constexpr std::size_t kRowsAhead = 1;

std::uint32_t Brightness(Color color) {
  const auto bits = static_cast<std::uint32_t>(color);
  const std::uint32_t red = bits & 0xFF, green = (bits >> 8) & 0xFF, blue = (bits >> 16) & 0xFF;
  return (red * 77 + green * 150 + blue * 29) >> 8;
}

// The picture coordinates of the game pixels' centres within [first, last], nearest pixel.
std::vector<int> Centres(int first, int last, double enlargement, double phase) {
  std::vector<int> centres;
  if (!(enlargement >= 1.0) || !std::isfinite(phase)) enlargement = 1.0, phase = 0.0;
  const auto firstPixel = static_cast<long long>(std::ceil((first - 0.5 - phase) / enlargement));
  for (long long i = firstPixel;; ++i) {
    const auto at = static_cast<long long>(std::lround(phase + static_cast<double>(i) * enlargement));
    if (at > last) break;
    if (at < first || (!centres.empty() && at == centres.back())) continue;
    centres.push_back(static_cast<int>(at));
  }
  return centres;
}

bool SameLook(const reading::FrameLook& a, const reading::FrameLook& b) {
  return a.enlargement == b.enlargement && a.phaseX == b.phaseX && a.phaseY == b.phaseY;
}

}  // namespace

bool GamePixels::Differ(std::uint32_t a, std::uint32_t b) const {
  return tolerance == Tolerance::Exact ? a != b : std::abs(static_cast<int>(a) - static_cast<int>(b)) > kNoise;
}

void GamePixelChange::Place(const Picture& frame, const PixelRect& area, const reading::FrameLook& look, Tolerance tolerance) {
  area_ = area;
  look_ = look;
  frameWidth_ = frame.width;
  kept_.columns = Centres(area.left, area.right, look.enlargement, look.phaseX);
  kept_.rows = Centres(area.top, area.bottom, look.enlargement, look.phaseY);
  kept_.tolerance = tolerance;
  kept_.values.clear();
  rowStarts_.clear();
  for (int y : kept_.rows) rowStarts_.push_back(static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width));
}

Change GamePixelChange::Compare(const Picture& frame, const PixelRect& area, const reading::FrameLook& look, Tolerance tolerance) {
  const bool comparable = !kept_.values.empty() && area == area_ && SameLook(look, look_) && tolerance == kept_.tolerance &&
                          frame.width == frameWidth_;
  if (!comparable) Place(frame, area, look, tolerance);
  // Sampling and comparing in one pass over the frame: this runs on
  // every frame of a recording.
  const std::size_t width = kept_.columns.size();
  next_.resize(width * kept_.rows.size());
  const Color* pixels = frame.pixels.data();
  const std::uint32_t* kept = kept_.values.data();
  std::uint32_t* next = next_.data();
  std::size_t changed = 0;
  for (std::size_t row = 0; row < kept_.rows.size(); ++row) {
    const Color* line = pixels + rowStarts_[row];
    const std::size_t start = row * width;
    // The frame was decoded a while ago and is rarely still in the cache: the next row's
    // samples are fetched while this one is compared, or each waits on memory.
    if (row + kRowsAhead < kept_.rows.size() && width > 0) {
      const auto* from = reinterpret_cast<const char*>(pixels + rowStarts_[row + kRowsAhead] + kept_.columns.front());
      const auto* to = reinterpret_cast<const char*>(pixels + rowStarts_[row + kRowsAhead] + kept_.columns.back());
      for (const char* at = from; at <= to; at += kCacheLine) __builtin_prefetch(at);
    }
    if (tolerance == Tolerance::Exact) {
      for (std::size_t column = 0; column < width; ++column) next[start + column] = line[kept_.columns[column]] & 0xFFFFFF;
    } else {
      for (std::size_t column = 0; column < width; ++column) next[start + column] = Brightness(line[kept_.columns[column]]);
    }
    if (!comparable) continue;
    for (std::size_t column = start; column < start + width; ++column) changed += kept_.Differ(next[column], kept[column]) ? 1 : 0;
  }
  Change change = Change::Scene;
  if (comparable) change = changed == 0 ? Change::None : changed * kSceneShareDenominator > next_.size() ? Change::Scene : Change::Some;
  if (change != Change::None) kept_.values.swap(next_);
  return change;
}

}  // namespace vireon::transcript
