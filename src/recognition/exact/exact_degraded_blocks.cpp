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
// The side of the square tiles whose commonest colour is the local background.
constexpr int kTile = 16;
// A piece whose ink fills less than this share of its box, and whose box is larger than a
// few cells, is a frame, a grid of tile edges or a rule, not a letter.
constexpr int kThinestFillPercent = 10;
// Letters of one line are of like heights; scenery beside a line is of any height.
constexpr int kMostHeightRatio = 3;

int Channel(Color color, int shift) { return static_cast<int>((color >> shift) & 0xFF); }

int Distance(Color a, Color b) {
  int most = 0;
  for (int shift : {0, 8, 16}) most = std::max(most, std::abs(Channel(a, shift) - Channel(b, shift)));
  return most;
}

int Bin(Color c) { return (Channel(c, 0) >> 4) | (Channel(c, 8) >> 4) << 4 | (Channel(c, 16) >> 4) << 8; }

Color BinColor(int bin) {
  auto level = [&](int shift) { return static_cast<Color>(((bin >> shift) & 0xF) * 16 + 8); };
  return level(0) | level(4) << 8 | level(8) << 16;
}

// The most common colour of each tile, after coarse rounding so that coding noise does
// not split it. One colour for the whole picture takes the scenery around a dialogue box
// for ink; a tile's own colour is the background its ink stands on.
struct TileBackgrounds {
  int columns = 0;
  int rows = 0;
  std::vector<Color> colors;
  Color At(int column, int row) const {
    column = std::clamp(column, 0, columns - 1);
    row = std::clamp(row, 0, rows - 1);
    return colors[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(column)];
  }
};

TileBackgrounds Backgrounds(const Picture& picture) {
  TileBackgrounds tiles;
  tiles.columns = (picture.width + kTile - 1) / kTile;
  tiles.rows = (picture.height + kTile - 1) / kTile;
  std::vector<int> counts(4096, 0);
  int commonest = 0;
  for (const Color c : picture.pixels) {
    const int bin = Bin(c);
    if (++counts[static_cast<std::size_t>(bin)] > counts[static_cast<std::size_t>(commonest)]) commonest = bin;
  }
  for (int row = 0; row < tiles.rows; ++row) {
    for (int column = 0; column < tiles.columns; ++column) {
      std::fill(counts.begin(), counts.end(), 0);
      int best = 0;
      int pixels = 0;
      for (int y = row * kTile; y < std::min(picture.height, (row + 1) * kTile); ++y) {
        for (int x = column * kTile; x < std::min(picture.width, (column + 1) * kTile); ++x) {
          const int bin = Bin(picture.At(x, y));
          ++pixels;
          if (++counts[static_cast<std::size_t>(bin)] > counts[static_cast<std::size_t>(best)]) best = bin;
        }
      }
      // A tile that no one colour fills the most of is mostly strokes, blur or coding noise:
      // its commonest colour may be the ink itself, which would then not stand out. Such a
      // tile stands on the picture's own background.
      tiles.colors.push_back(BinColor(2 * counts[static_cast<std::size_t>(best)] >= pixels ? best : commonest));
    }
  }
  return tiles;
}

// Ink stands out from the background of its own tile and of the tiles around it, so the
// edge between a box and the scenery beside it is not ink.
bool StandsOut(const TileBackgrounds& tiles, int x, int y, Color color) {
  const int column = x / kTile, row = y / kTile;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (Distance(color, tiles.At(column + dx, row + dy)) <= kInkDistance) return false;
    }
  }
  return true;
}

using Box = PixelRect;

Box Join(const Box& a, const Box& b) { return a.UnitedWith(b); }

int Gap(int aFirst, int aLast, int bFirst, int bLast) { return std::max(aFirst, bFirst) - std::min(aLast, bLast) - 1; }

// The boxes of 8-connected pieces of ink.
std::vector<Box> Pieces(const Picture& picture, const std::vector<std::uint8_t>& ink, int cellHeight) {
  const int w = picture.width, h = picture.height;
  std::vector<int> label(ink.size(), -1);
  std::vector<Box> boxes;
  std::vector<int> stack;
  std::size_t labelled = 0;
  // A letter is at most a few cells across, even at the largest enlargement read (4.5x).
  const int largest = 5 * cellHeight;
  for (int start = 0; start < w * h; ++start) {
    if (!ink[static_cast<std::size_t>(start)] || label[static_cast<std::size_t>(start)] >= 0) continue;
    const int id = static_cast<int>(labelled++);
    Box box{start % w, start / w, start % w, start / w};
    long long pixels = 0;
    stack.assign(1, start);
    label[static_cast<std::size_t>(start)] = id;
    while (!stack.empty()) {
      const int at = stack.back();
      stack.pop_back();
      const int x = at % w, y = at / w;
      ++pixels;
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
    const long long area = static_cast<long long>(box.Width()) * box.Height();
    const bool speck = std::max(box.Width(), box.Height()) < std::max(2, cellHeight / 4);
    const bool thin = area > 4LL * cellHeight * cellHeight && pixels * 100 < area * kThinestFillPercent;
    const bool huge = box.Height() > largest || box.Width() > 4 * largest;
    if (speck || thin || huge) continue;
    if (boxes.size() >= kMostPieces) return {};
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

// Whether any pixel of the row (or column) span is ink.
bool AnyInk(const std::vector<std::uint8_t>& ink, int width, int fromX, int toX, int fromY, int toY) {
  for (int y = fromY; y <= toY; ++y) {
    for (int x = fromX; x <= toX; ++x) {
      if (ink[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]) return true;
    }
  }
  return false;
}

// The block with up to `margin` pixels of background on each side. A side stops short of
// ink that is not the block's own: the frame of a dialogue box often stands a few pixels
// from its text, and a frame inside the selection is ink no glyph explains.
PixelRect Widened(const std::vector<std::uint8_t>& ink, int width, int height, const Box& block, int margin) {
  PixelRect rect = block;
  for (int step = 0; step < margin && rect.left > 0 && !AnyInk(ink, width, rect.left - 1, rect.left - 1, block.top, block.bottom); ++step) --rect.left;
  for (int step = 0; step < margin && rect.right + 1 < width && !AnyInk(ink, width, rect.right + 1, rect.right + 1, block.top, block.bottom); ++step) ++rect.right;
  for (int step = 0; step < margin && rect.top > 0 && !AnyInk(ink, width, rect.left, rect.right, rect.top - 1, rect.top - 1); ++step) --rect.top;
  for (int step = 0; step < margin && rect.bottom + 1 < height && !AnyInk(ink, width, rect.left, rect.right, rect.bottom + 1, rect.bottom + 1); ++step) ++rect.bottom;
  return rect;
}

}  // namespace

std::vector<PixelRect> DegradedTextBoxes(const Picture& picture, int cellHeight) {
  if (picture.width <= 0 || picture.height <= 0 || picture.pixels.empty()) return {};
  const TileBackgrounds tiles = Backgrounds(picture);
  std::vector<std::uint8_t> ink(picture.pixels.size());
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(x);
      ink[at] = StandsOut(tiles, x, y, picture.pixels[at]) ? 1 : 0;
    }
  }
  std::vector<Box> pieces = Pieces(picture, ink, cellHeight);
  // Letters of a word stand closer than a letter is tall, and words of a line little
  // further: a space is about a letter wide, with the letters' own margins beside it.
  std::vector<Box> lines = Gather(std::move(pieces), [](const Box& a, const Box& b) {
    const bool sameRows = Gap(a.top, a.bottom, b.top, b.bottom) < 0;
    const bool alike = std::max(a.Height(), b.Height()) <= kMostHeightRatio * std::min(a.Height(), b.Height());
    return sameRows && alike && 2 * Gap(a.left, a.right, b.left, b.right) <= 3 * std::max(a.Height(), b.Height());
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
    rects.push_back(Widened(ink, picture.width, picture.height, block, margin));
  }
  return rects;
}

}  // namespace vireon::exact
