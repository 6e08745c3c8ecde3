#include "recognition/exact/exact_grid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "recognition/exact/exact_grid_fit.h"
#include "recognition/exact/exact_grid_lines.h"

namespace vireon::exact {
namespace {

constexpr int kLargestScale = 4;
// An axis must change colour this often before its changes can prove an enlargement.
constexpr int kMinimumChanges = 2;
// Game pixels are square: the two axes' factors may differ by rounding the picture's size.
constexpr double kSquareness = 0.05;
// A few changes fit some enlargement by chance, the more easily the nearer it is to 1: a
// grid that is not whole is taken only when the chance of that is below about e^-8.
constexpr double kConvincingEvidence = 8.0;
// Repeats just above 1x need less: the reading with them taken out is only kept when it
// explains more of the picture, and a short line has only a few of them.
constexpr double kNearOneEvidence = 2.0;
// Rounded blocks: at most this share of the colour changes lies off the blocks' edges,
// out of at least this many.
constexpr double kStrayShare = 0.4;
constexpr long long kLeastRoundedChanges = 40;

// Columns x (1..width-1) that differ from column x - 1 somewhere, and rows likewise.
struct AxisChanges {
  std::vector<int> x, y;
};

// One pass in memory order: going down each column would stride through the picture.
AxisChanges Changes(const SelectionPixels& source) {
  const int w = source.rect.Width(), h = source.rect.Height();
  std::vector<std::uint8_t> columnChanges(static_cast<std::size_t>(w), 0), rowChanges(static_cast<std::size_t>(h), 0);
  for (int y = 0; y < h; ++y) {
    std::uint8_t rowChanged = 0;
    for (int x = 0; x < w; ++x) {
      const Color c = source.At(x, y);
      if (x > 0 && c != source.At(x - 1, y)) columnChanges[static_cast<std::size_t>(x)] = 1;
      if (y > 0 && c != source.At(x, y - 1)) rowChanged = 1;
    }
    rowChanges[static_cast<std::size_t>(y)] = rowChanged;
  }
  AxisChanges changes;
  for (int x = 1; x < w; ++x) {
    if (columnChanges[static_cast<std::size_t>(x)]) changes.x.push_back(x);
  }
  for (int y = 1; y < h; ++y) {
    if (rowChanges[static_cast<std::size_t>(y)]) changes.y.push_back(y);
  }
  return changes;
}

// The phase of blocks of `scale` pixels on which every change lies, or -1.
int Phase(const std::vector<int>& changes, int scale) {
  if (changes.empty()) return 0;
  const int phase = changes.front() % scale;
  for (int p : changes) {
    if (p % scale != phase) return -1;
  }
  return phase;
}

void Sizes(int count, const std::vector<int>& start, std::vector<int>& size) {
  size.resize(start.size());
  for (std::size_t i = 0; i < start.size(); ++i) size[i] = (i + 1 < start.size() ? start[i + 1] : count) - start[i];
}

void Starts(int count, int scale, int phase, std::vector<int>& start, std::vector<int>& size) {
  start.assign(1, 0);
  for (int p = 1; p < count; ++p) {
    if (p % scale == phase) start.push_back(p);
  }
  Sizes(count, start, size);
}

struct Blocks {
  int scale = 1;
  int phaseX = 0, phaseY = 0;
};

// Blocks of 2 or 3 pixels on which nearly all colour changes lie, counted pixel pair by
// pixel pair: a doubler that rounds diagonal edges changes at most two corners of a
// block, while a picture that is not enlarged changes colour as often off any grid as on it.
std::optional<Blocks> RoundedBlocks(const SelectionPixels& source) {
  constexpr int kPeriod = 6;  // both 2 and 3 divide it
  const int w = source.rect.Width(), h = source.rect.Height();
  std::array<long long, kPeriod> across{}, down{};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Color c = source.At(x, y);
      if (x > 0 && c != source.At(x - 1, y)) ++across[static_cast<std::size_t>(x % kPeriod)];
      if (y > 0 && c != source.At(x, y - 1)) ++down[static_cast<std::size_t>(y % kPeriod)];
    }
  }
  std::optional<Blocks> found;
  for (int n : {3, 2}) {
    auto best = [&](const std::array<long long, kPeriod>& counts, int& phase) {
      long long total = 0, on = -1;
      for (int p = 0; p < n; ++p) {
        long long sum = 0;
        for (int r = p; r < kPeriod; r += n) sum += counts[static_cast<std::size_t>(r)];
        total += sum;
        if (sum > on) {
          on = sum;
          phase = p;
        }
      }
      return total >= kLeastRoundedChanges && static_cast<double>(total - on) <= kStrayShare * static_cast<double>(total);
    };
    Blocks blocks{n, 0, 0};
    if (w >= n && h >= n && best(across, blocks.phaseX) && best(down, blocks.phaseY)) return blocks;
  }
  return found;
}

// The colour most of the block shows; ties go to the first seen.
Color CommonestColor(const SelectionPixels& source, int left, int top, int width, int height) {
  std::array<std::pair<Color, int>, 16> seen{};
  std::size_t kinds = 0;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) {
      const Color c = source.At(x, y);
      std::size_t k = 0;
      while (k < kinds && seen[k].first != c) ++k;
      if (k == kinds) {
        if (kinds == seen.size()) continue;
        seen[kinds++] = {c, 0};
      }
      ++seen[k].second;
    }
  }
  std::size_t most = 0;
  for (std::size_t k = 1; k < kinds; ++k) {
    if (seen[k].second > seen[most].second) most = k;
  }
  return kinds == 0 ? source.At(left, top) : seen[most].first;
}

void AddUnique(std::vector<Color>& colors, Color c) {
  if (std::find(colors.begin(), colors.end(), c) == colors.end()) colors.push_back(c);
}

// Cells from the first picture pixel of each game pixel (`xs`, `ys`, relative to the
// selection), with the colours on and around the selection's border. Rounded blocks take
// the colour most of each block shows.
void Fill(const SelectionPixels& source, bool rounded, std::vector<int> xs, std::vector<int> ys, SelectionGrid& grid) {
  const PixelRect& rect = source.rect;
  const int w = rect.Width();
  const int h = rect.Height();
  std::vector<int> ws, hs;
  Sizes(w, xs, ws);
  Sizes(h, ys, hs);
  grid.width = static_cast<int>(xs.size());
  grid.height = static_cast<int>(ys.size());
  grid.colors.reserve(xs.size() * ys.size());
  for (std::size_t j = 0; j < ys.size(); ++j) {
    for (std::size_t i = 0; i < xs.size(); ++i) {
      grid.colors.push_back(rounded ? CommonestColor(source, xs[i], ys[j], ws[i], hs[j]) : source.At(xs[i], ys[j]));
    }
  }
  for (auto& x : xs) x += rect.left;
  for (auto& y : ys) y += rect.top;
  grid.columnStart = std::move(xs);
  grid.columnWidth = std::move(ws);
  grid.rowStart = std::move(ys);
  grid.rowHeight = std::move(hs);

  for (int x = 0; x < grid.width; ++x) {
    AddUnique(grid.borderColors, grid.At(x, 0));
    AddUnique(grid.borderColors, grid.At(x, grid.height - 1));
  }
  for (int y = 0; y < grid.height; ++y) {
    AddUnique(grid.borderColors, grid.At(0, y));
    AddUnique(grid.borderColors, grid.At(grid.width - 1, y));
  }
  // Where the selection reaches beyond the picture, the picture's own edge is its border.
  // A selection inside the picture (a whole screen, every batch picture) has none.
  const bool reachesOut = std::find(grid.colors.begin(), grid.colors.end(), kOutside) != grid.colors.end();
  for (int y = 0; reachesOut && y < grid.height; ++y) {
    for (int x = 0; x < grid.width; ++x) {
      const Color c = grid.At(x, y);
      if (c == kOutside) continue;
      const bool nextToOutside = (x > 0 && grid.At(x - 1, y) == kOutside) || (x + 1 < grid.width && grid.At(x + 1, y) == kOutside) ||
                                 (y > 0 && grid.At(x, y - 1) == kOutside) || (y + 1 < grid.height && grid.At(x, y + 1) == kOutside);
      if (nextToOutside) AddUnique(grid.borderColors, c);
    }
  }
  for (int x = -1; x <= w; ++x) {
    for (int y : {-1, h}) {
      if (source.At(x, y) != kOutside) AddUnique(grid.ringColors, source.At(x, y));
    }
  }
  for (int y = 0; y < h; ++y) {
    for (int x : {-1, w}) {
      if (source.At(x, y) != kOutside) AddUnique(grid.ringColors, source.At(x, y));
    }
  }
}

}  // namespace

SelectionPixels ReadSelection(const Picture& picture, PixelRect rect) {
  SelectionPixels selection{rect, {}};
  if (rect.Empty()) return selection;
  selection.pixels.reserve(static_cast<std::size_t>(rect.Width() + 2) * static_cast<std::size_t>(rect.Height() + 2));
  for (int y = rect.top - 1; y <= rect.bottom + 1; ++y) {
    for (int x = rect.left - 1; x <= rect.right + 1; ++x) {
      selection.pixels.push_back(picture.Contains(x, y) ? picture.At(x, y) : kOutside);
    }
  }
  return selection;
}

SelectionPixels ReadSelection(const PictureSurface& surface, PixelRect rect) {
  SelectionPixels selection{rect, {}};
  if (rect.Empty()) return selection;
  const auto rowLength = static_cast<std::size_t>(rect.Width() + 2);
  selection.pixels.resize(rowLength * static_cast<std::size_t>(rect.Height() + 2));
  for (int y = rect.top - 1; y <= rect.bottom + 1; ++y) {
    const auto row = static_cast<std::size_t>(y - rect.top + 1) * rowLength;
    surface.ReadSpan(rect.left - 1, y, std::span<Color>(selection.pixels).subspan(row, rowLength));
  }
  return selection;
}

SelectionGrid MakeGrid(const SelectionPixels& selection, int forcedScale) {
  SelectionGrid grid;
  // Darkened scanlines or grid lines are a look laid over the enlargement, not its pixels.
  const std::optional<SelectionPixels> restored = WithoutDarkenedLines(selection);
  const SelectionPixels& source = restored ? *restored : selection;
  const PixelRect& rect = source.rect;
  if (rect.Empty()) return grid;
  const int w = rect.Width();
  const int h = rect.Height();

  const AxisChanges changes = Changes(source);
  const std::vector<int>& xChanges = changes.x;
  const std::vector<int>& yChanges = changes.y;
  int scale = 1, phaseX = 0, phaseY = 0;
  const bool enoughChanges = static_cast<int>(xChanges.size()) >= kMinimumChanges && static_cast<int>(yChanges.size()) >= kMinimumChanges;
  for (int n = forcedScale > 0 ? forcedScale : kLargestScale; n >= 2; --n) {
    const int px = Phase(xChanges, n);
    const int py = Phase(yChanges, n);
    const bool fits = px >= 0 && py >= 0 && enoughChanges && w >= n && h >= n;
    if (fits || forcedScale > 0) {
      scale = n;
      phaseX = std::max(px, 0);
      phaseY = std::max(py, 0);
      break;
    }
  }

  grid.scale = scale;
  std::vector<int> xs, ws, ys, hs;
  Starts(w, scale, phaseX, xs, ws);
  Starts(h, scale, phaseY, ys, hs);
  // An enlargement by a factor that is not whole makes game pixels of two widths.
  if (scale == 1 && forcedScale == 0 && enoughChanges) {
    const auto across = FitBlocks(xChanges, w);
    const auto down = across ? FitBlocks(yChanges, h) : std::nullopt;
    const bool square = across && down && std::abs(across->scale - down->scale) <= kSquareness * std::max(across->scale, down->scale);
    if (square && across->evidence + down->evidence >= kConvincingEvidence) {
      grid.scale = std::max(1, static_cast<int>(std::lround((across->scale + down->scale) / 2)));
      xs = across->starts;
      ys = down->starts;
      Sizes(w, xs, ws);
      Sizes(h, ys, hs);
    }
  }
  // Edge-rounding doublers (Scale2x, Scale3x) change a few corners of each block.
  bool rounded = false;
  if (grid.scale == 1 && forcedScale == 0 && enoughChanges) {
    if (const auto blocks = RoundedBlocks(source)) {
      grid.scale = blocks->scale;
      Starts(w, blocks->scale, blocks->phaseX, xs, ws);
      Starts(h, blocks->scale, blocks->phaseY, ys, hs);
      rounded = true;
    }
  }
  Fill(source, rounded, std::move(xs), std::move(ys), grid);
  return grid;
}

std::optional<SelectionGrid> MakeNearOneGrid(const SelectionPixels& selection) {
  const PixelRect& rect = selection.rect;
  if (rect.Empty()) return std::nullopt;
  const int w = rect.Width();
  const int h = rect.Height();
  const AxisChanges changes = Changes(selection);
  const std::vector<int>& xChanges = changes.x;
  const std::vector<int>& yChanges = changes.y;
  // The factor comes from the axis whose repeats say most; the other axis, often a line or
  // two of text with a repeat or none in it, only places its own.
  auto across = FitNearOne(xChanges, w);
  auto down = FitNearOne(yChanges, h);
  if (!across && !down) return std::nullopt;
  if (across && (!down || across->evidence >= down->evidence)) {
    down = FitNearOne(yChanges, h, across->scale);
  } else {
    across = FitNearOne(xChanges, w, down->scale);
  }
  if (!across || !down || across->evidence + down->evidence < kNearOneEvidence) return std::nullopt;
  SelectionGrid grid;
  Fill(selection, false, across->starts, down->starts, grid);
  return grid;
}

}  // namespace vireon::exact
