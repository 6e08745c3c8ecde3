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

std::uint8_t Brightness(Color color) {
  const auto bits = static_cast<std::uint32_t>(color);
  const std::uint32_t red = bits & 0xFF, green = (bits >> 8) & 0xFF, blue = (bits >> 16) & 0xFF;
  return static_cast<std::uint8_t>((red * 77 + green * 150 + blue * 29) >> 8);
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

void GamePixelChange::Sample(const Picture& frame, const PixelRect& area, const reading::FrameLook& look,
                             std::vector<Color>& out) const {
  const std::vector<int> columns = Centres(area.left, area.right, look.enlargement, look.phaseX);
  const std::vector<int> rows = Centres(area.top, area.bottom, look.enlargement, look.phaseY);
  out.clear();
  out.reserve(columns.size() * rows.size());
  for (int y : rows) {
    const Color* row = frame.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width);
    for (int x : columns) out.push_back(row[x]);
  }
}

Change GamePixelChange::Compare(const Picture& frame, const PixelRect& area, const reading::FrameLook& look, Tolerance tolerance) {
  Sample(frame, area, look, next_);
  Change change = Change::Scene;
  if (!samples_.empty() && area == area_ && SameLook(look, look_) && next_.size() == samples_.size()) {
    std::size_t changed = 0;
    for (std::size_t i = 0; i < next_.size(); ++i) {
      const bool differs = tolerance == Tolerance::Exact
                               ? (next_[i] & 0xFFFFFF) != (samples_[i] & 0xFFFFFF)
                               : std::abs(static_cast<int>(Brightness(next_[i])) - static_cast<int>(Brightness(samples_[i]))) > kNoise;
      if (differs) ++changed;
    }
    change = changed == 0 ? Change::None : changed * kSceneShareDenominator > next_.size() ? Change::Scene : Change::Some;
  }
  if (change != Change::None) {
    samples_.swap(next_);
    area_ = area;
    look_ = look;
  }
  return change;
}

}  // namespace vireon::transcript
