#include "recognition/exact/exact_degraded_blocks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <numeric>

namespace vireon::exact {
namespace {

// How far a pixel must lie from the background, in its most different channel, to count
// as ink: well above what JPEG and video coding leave on a flat background, well below
// the contrast any game gives its text.
constexpr int kInkDistance = 48;
// Beyond this many pieces of ink the picture is scenery or noise, not a screen of text.
constexpr std::size_t kMostPieces = 3000;

int Channel(Color color, int shift) { return static_cast<int>((color >> shift) & 0xFF); }

int Distance(Color a, Color b) {
  int most = 0;
  for (int shift : {0, 8, 16}) most = std::max(most, std::abs(Channel(a, shift) - Channel(b, shift)));
  return most;
}

// The most common colour, after coarse rounding so that coding noise does not split it.
Color Background(const Picture& picture) {
  std::vector<int> counts(4096, 0);
  auto bin = [](Color c) { return (Channel(c, 0) >> 4) | (Channel(c, 8) >> 4) << 4 | (Channel(c, 16) >> 4) << 8; };
  for (Color c : picture.pixels) ++counts[static_cast<std::size_t>(bin(c))];
  const int common = static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
  std::array<long long, 3> sum{};
  long long n = 0;
  for (Color c : picture.pixels) {
    if (bin(c) != common) continue;
    sum[0] += Channel(c, 0);
    sum[1] += Channel(c, 8);
    sum[2] += Channel(c, 16);
    ++n;
  }
  if (n == 0) return 0;
  return static_cast<Color>(sum[0] / n) | static_cast<Color>(sum[1] / n) << 8 | static_cast<Color>(sum[2] / n) << 16;
}

using Box = PixelRect;

Box Join(const Box& a, const Box& b) { return a.UnitedWith(b); }

int Gap(int aFirst, int aLast, int bFirst, int bLast) { return std::max(aFirst, bFirst) - std::min(aLast, bLast) - 1; }

// The boxes of 8-connected pieces of ink.
std::vector<Box> Pieces(const Picture& picture, const std::vector<std::uint8_t>& ink) {
  const int w = picture.width, h = picture.height;
  std::vector<int> label(ink.size(), -1);
  std::vector<Box> boxes;
  std::vector<int> stack;
  for (int start = 0; start < w * h; ++start) {
    if (!ink[static_cast<std::size_t>(start)] || label[static_cast<std::size_t>(start)] >= 0) continue;
    if (boxes.size() >= kMostPieces) return {};
    const int id = static_cast<int>(boxes.size());
    Box box{start % w, start / w, start % w, start / w};
    stack.assign(1, start);
    label[static_cast<std::size_t>(start)] = id;
    while (!stack.empty()) {
      const int at = stack.back();
      stack.pop_back();
      const int x = at % w, y = at / w;
      box = Join(box, Box{x, y, x, y});
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          const auto next = static_cast<std::size_t>(ny * w + nx);
          if (!ink[next] || label[next] >= 0) continue;
          label[next] = id;
          stack.push_back(ny * w + nx);
        }
      }
    }
    boxes.push_back(box);
  }
  return boxes;
}

// Joins boxes that `near` says belong together until no two do.
template <typename Near>
std::vector<Box> Gather(std::vector<Box> boxes, Near near) {
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        if (!near(boxes[i], boxes[j])) continue;
        boxes[i] = Join(boxes[i], boxes[j]);
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
        joined = true;
        j = i;
      }
    }
  }
  return boxes;
}

}  // namespace

std::vector<PixelRect> DegradedTextBoxes(const Picture& picture, int cellHeight) {
  if (picture.width <= 0 || picture.height <= 0 || picture.pixels.empty()) return {};
  const Color background = Background(picture);
  std::vector<std::uint8_t> ink(picture.pixels.size());
  for (std::size_t i = 0; i < ink.size(); ++i) ink[i] = Distance(picture.pixels[i], background) > kInkDistance ? 1 : 0;
  std::vector<Box> pieces = Pieces(picture, ink);
  // Letters of a word stand closer than a letter is tall, and words of a line little
  // further: a space is about a letter wide, with the letters' own margins beside it.
  std::vector<Box> lines = Gather(std::move(pieces), [](const Box& a, const Box& b) {
    const bool sameRows = Gap(a.top, a.bottom, b.top, b.bottom) < 0;
    return sameRows && 2 * Gap(a.left, a.right, b.left, b.right) <= 3 * std::max(a.Height(), b.Height());
  });
  // A glyph is at least half a cell tall even at 1x; anything lower is a speck or a rule.
  const int shortest = std::max(2, cellHeight / 2);
  std::erase_if(lines, [&](const Box& line) { return line.Height() < shortest; });
  // Lines of one block follow each other closer than a line is tall and share columns.
  std::vector<Box> blocks = Gather(std::move(lines), [](const Box& a, const Box& b) {
    const bool sameColumns = Gap(a.left, a.right, b.left, b.right) < 0;
    return sameColumns && Gap(a.top, a.bottom, b.top, b.bottom) <= std::min(a.Height(), b.Height());
  });
  std::sort(blocks.begin(), blocks.end(), [](const Box& a, const Box& b) { return a.top != b.top ? a.top < b.top : a.left < b.left; });
  std::vector<PixelRect> rects;
  for (const Box& block : blocks) {
    // The blur spreads beyond the strokes, and the reading wants background around them.
    const int margin = std::max(3, std::min(block.Height(), 3 * cellHeight) / 4);
    rects.push_back(PixelRect{std::max(0, block.left - margin), std::max(0, block.top - margin),
                              std::min(picture.width - 1, block.right + margin), std::min(picture.height - 1, block.bottom + margin)});
  }
  return rects;
}

}  // namespace vireon::exact
