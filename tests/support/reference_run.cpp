#include "tests/support/reference_run.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vireon::testing {
namespace {

constexpr std::int64_t kHighest = 0x7FFFFFFF;

std::int64_t Upper(std::int64_t color, std::int64_t gap) { return std::min(color + gap, kHighest); }

void AddColorPlain(std::vector<std::int32_t>& list, std::int32_t c, std::int32_t gap) {
  const std::int64_t u = Upper(c, gap), l = std::int64_t{c} - gap;
  for (std::size_t i = 1; i < list.size(); ++i) {
    if (l <= list[i] && list[i] <= u) return;
  }
  list.push_back(c);
}

struct Segmenter {
  const std::vector<std::int32_t>& list;
  bool reversed;
  int k;
  std::int32_t gap;

  // Whether P is ink; every hit with colour sets boxColor when given.
  bool Ink(std::int32_t p, std::int32_t* boxColor) const {
    const int n = static_cast<int>(list.size()) - 1;
    bool hit = false;
    for (int step = 0; step <= k; ++step) {
      const int position = reversed ? n - step : 1 + step;
      if (position < 0 || position > n) {
        hit = true;
        continue;
      }
      const std::int32_t c = list[static_cast<std::size_t>(position)];
      if (std::int64_t{c} - gap <= p && p <= Upper(c, gap)) {
        hit = true;
        if (boxColor) *boxColor = c;
      }
    }
    return hit;
  }
};

}  // namespace

bool ReferenceRun(SessionState& state, PictureSurface& screenshot, TextHolder& text, int anchorX, int anchorY,
                  bool reversed, int cornerX, int cornerY) {
  screenshot.Clear();
  const int left = std::min(anchorX, cornerX), right = std::max(anchorX, cornerX);
  const int top = std::min(anchorY, cornerY), bottom = std::max(anchorY, cornerY);
  if (state.Font().headerTag != "RTFN") return false;
  const RecognitionSettings settings = state.settings;
  const std::int32_t gap = settings.colorGap;

  std::vector<std::int32_t> list{0};
  for (int x = left; x <= right; ++x) {
    for (int y = top; y <= bottom; ++y) AddColorPlain(list, screenshot.ReadPixel(x, y), gap);
  }
  std::sort(list.begin() + 1, list.end());

  const Segmenter ink{list, reversed, settings.colorCount, gap};
  std::vector<int> blankRows{0};
  for (int y = top; y <= bottom; ++y) {
    bool rowHasInk = false;
    for (int x = left; x <= right; ++x) rowHasInk = rowHasInk || ink.Ink(screenshot.ReadPixel(x, y), nullptr);
    if (!rowHasInk) blankRows.push_back(y);
  }
  std::vector<CharBox> boxes{CharBox{}};
  int counter = 0;
  std::int32_t boxColor = 0;
  for (std::size_t r = 1; r + 1 < blankRows.size(); ++r) {
    const int ya = blankRows[r], yb = blankRows[r + 1];
    if (yb - ya <= 1) continue;
    int previous = left;
    for (int x = left; x <= right; ++x) {
      if (counter > 0) counter = 0;
      for (int y = ya; y <= yb; ++y) {
        if (ink.Ink(screenshot.ReadPixel(x, y), &boxColor)) counter = 1;
      }
      if (counter > 0) continue;
      --counter;
      if (counter == settings.thickness) {
        if (x - previous > 2) boxes.push_back(CharBox{previous, ya, x, yb, boxColor});
        previous = x;
        counter = 0;
      }
    }
    boxes.push_back(CharBox::LineBreak());
  }
  state.charBoxes = boxes;

  std::u16string output;
  const int w = state.Font().cellWidth;
  for (std::size_t i = 1; i < boxes.size(); ++i) {
    const CharBox& box = boxes[i];
    if (box.IsLineBreak()) {
      output += u"\r\n";
      continue;
    }
    const std::int64_t u = Upper(box.color, gap), l = std::int64_t{box.color} - gap;
    const std::int64_t distance = std::int64_t{box.color} - 0x7FFFFF;
    const auto mark = static_cast<std::int32_t>(std::min(distance < 0 ? -distance : distance, kHighest));
    std::string s;
    for (int y = box.top; y <= box.bottom; ++y) {
      for (int x = box.left; x <= box.left + w - 1; ++x) {
        const std::int32_t p = screenshot.ReadPixel(x, y);
        if (x < box.right && l <= p && p <= u) {
          s += '1';
          screenshot.SetPixel(x, y, mark);
        } else {
          s += '0';
        }
      }
    }
    for (std::size_t g = 1; g < state.Font().glyphs.size(); ++g) {
      const std::string_view p = state.Font().glyphs[g].bits;
      const bool match = !(p.empty() && s.empty()) && (s.find(p) != std::string::npos || p.find(s) != std::string::npos);
      if (!match) continue;
      const std::int32_t pair = FindCodePair(state.Font(), static_cast<std::int32_t>(g) - 1);
      if (pair != -1) {
        const CodePair& found = (*state.Font().charMap[static_cast<std::size_t>(state.Font().hitBlock)].pairs)[static_cast<std::size_t>(pair)];
        output += static_cast<char16_t>(static_cast<std::uint16_t>(found.code));
      }
      break;
    }
  }
  text.SetText(output);
  state.lastCornerX = static_cast<float>(cornerX);
  state.lastCornerY = static_cast<float>(cornerY);
  return true;
}

}  // namespace vireon::testing
