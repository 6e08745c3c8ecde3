#include "recognition/exact/exact_screen_finder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace vireon::exact {
namespace {

// Colours this far apart in some channel make an edge: a screen's content against an
// emulator's black or grey client area, or a window against the desktop.
constexpr int kEdgeContrast = 32;
// The smallest enlargement looked for: a screen shown a little smaller than its own size.
constexpr double kSmallestScale = 0.9;
// A side of a screen shows as a run of edge at least this long (with gaps of at most
// kRunGap), even where the game draws dark near it.
constexpr int kShortestRun = 64;
constexpr int kRunGap = 3;
// Runs kept, longest first, and screens kept, best first: a desktop full of windows has
// many edges, a picture few screens.
constexpr std::size_t kMostRuns = 1000;
constexpr std::size_t kMostScreens = 4;
// A box is a screen when its sides are edges along at least kMeanEdge of their length on
// average and kLeastEdge each (a game may draw black along one side, on black).
constexpr double kMeanEdge = 0.7;
constexpr double kLeastEdge = 0.35;
// How far beyond a box's corners its sides are looked along (see RunsOn).
constexpr int kReach = 6;
// Larger pictures than an 8K capture are read whole without a search: the edge sums take
// 8 bytes a pixel.
constexpr long long kMostSearchedArea = 7680LL * 4320;
// Boxes whose scores differ by less than a step are equally clear.
constexpr int kScoreSteps = 20;
// How far a side may lie from where the runs put it, for blurred edges.
constexpr int kSlack = 2;

int Distance(Color a, Color b) {
  int most = 0;
  for (int shift : {0, 8, 16}) most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  return most;
}

// Edges between neighbouring columns (or rows), counted along them for sums over any span.
// Boundary b lies before column (row) b; boundaries 0 and the last are the picture's own
// border and are edges everywhere.
class EdgeSums {
 public:
  EdgeSums(int boundaries, int length) : length_(length), sums_(static_cast<std::size_t>(boundaries) * static_cast<std::size_t>(length + 1), 0) {}

  void Set(int boundary, int at, bool edge) { Row(boundary)[at + 1] = Row(boundary)[at] + (edge ? 1 : 0); }
  bool At(int boundary, int at) const { return Row(boundary)[at + 1] != Row(boundary)[at]; }
  // The share of [from, to] (inclusive) along boundary `boundary` that is edge.
  double Share(int boundary, int from, int to) const {
    if (to < from) return 0;
    return static_cast<double>(Row(boundary)[to + 1] - Row(boundary)[from]) / (to - from + 1);
  }
  int Length() const { return length_; }

 private:
  std::int32_t* Row(int boundary) { return sums_.data() + static_cast<std::size_t>(boundary) * static_cast<std::size_t>(length_ + 1); }
  const std::int32_t* Row(int boundary) const { return sums_.data() + static_cast<std::size_t>(boundary) * static_cast<std::size_t>(length_ + 1); }
  int length_;
  std::vector<std::int32_t> sums_;
};

// How strongly the colour changes across the boundary between `before` and `after`: the
// change between them, and half the change between the pixels one further out, which
// carries a side blurred by smoothing.
template <typename Pixel>
int Contrast(int before, int after, int length, Pixel pixel) {
  if (before < 0 || after >= length) return 3 * 255;
  int contrast = 2 * Distance(pixel(before), pixel(after));
  if (before > 0 && after + 1 < length) contrast += Distance(pixel(before - 1), pixel(after + 1));
  return contrast;
}

// An edge lies where neighbouring pixels differ, or, for a side blurred by smoothing,
// where the contrast is high and highest among the neighbouring boundaries, so that a
// blurred side is one edge, not three.
template <typename Pixel>
bool EdgeBetween(int before, int after, int length, Pixel pixel) {
  if (before < 0 || after >= length) return true;
  if (Distance(pixel(before), pixel(after)) > kEdgeContrast) return true;
  const int here = Contrast(before, after, length, pixel);
  if (here <= 2 * kEdgeContrast) return false;
  return here >= Contrast(before - 1, after - 1, length, pixel) && here >= Contrast(before + 1, after + 1, length, pixel);
}

EdgeSums ColumnEdges(const Picture& picture) {
  EdgeSums sums(picture.width + 1, picture.height);
  for (int x = 0; x <= picture.width; ++x) {
    for (int y = 0; y < picture.height; ++y) {
      sums.Set(x, y, EdgeBetween(x - 1, x, picture.width, [&](int column) { return picture.At(column, y); }));
    }
  }
  return sums;
}

EdgeSums RowEdges(const Picture& picture) {
  EdgeSums sums(picture.height + 1, picture.width);
  for (int y = 0; y <= picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      sums.Set(y, x, EdgeBetween(y - 1, y, picture.height, [&](int row) { return picture.At(x, row); }));
    }
  }
  return sums;
}

struct Run {
  int boundary = 0;
  int from = 0;
  int to = 0;  // inclusive
};

std::vector<Run> LongRuns(const EdgeSums& sums, int boundaries) {
  std::vector<Run> runs;
  for (int b = 0; b < boundaries; ++b) {
    int start = -1, last = -1;
    for (int at = 0; at <= sums.Length(); ++at) {
      const bool edge = at < sums.Length() && sums.At(b, at);
      if (edge) {
        if (start < 0 || at - last > kRunGap + 1) {
          if (start >= 0 && last - start + 1 >= kShortestRun) runs.push_back({b, start, last});
          start = at;
        }
        last = at;
      }
    }
    if (start >= 0 && last - start + 1 >= kShortestRun) runs.push_back({b, start, last});
  }
  if (runs.size() > kMostRuns) {
    std::nth_element(runs.begin(), runs.begin() + kMostRuns, runs.end(), [](const Run& a, const Run& b) { return a.to - a.from > b.to - b.from; });
    runs.resize(kMostRuns);
  }
  std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.boundary < b.boundary; });
  return runs;
}

// Boxes that hold screens: one screen, two touching along a side, each upright or turned.
struct Shape {
  int across = 1;  // screens side by side
  int down = 1;    // screens one above the other
  bool turned = false;
  double Ratio() const {
    const double width = across * (turned ? kGameScreenHeight : kGameScreenWidth);
    const double height = down * (turned ? kGameScreenWidth : kGameScreenHeight);
    return height / width;
  }
};

constexpr std::array<Shape, 6> kShapes = {{{1, 1, false}, {1, 2, false}, {2, 1, false}, {1, 1, true}, {2, 1, true}, {1, 2, true}}};

struct Candidate {
  PixelRect box;
  Shape shape;
  double score = 0;
};

// The best edge row within the slack of `row`, and its share over [left, right].
// The best edge row within the slack of `row`, and its share over [left, right]; on a tie
// the one nearest `row`, as a blurred edge shows on two or three rows.
std::pair<int, double> BestRow(const EdgeSums& rows, int row, int left, int right, int lowest, int highest) {
  std::pair<int, double> best{row, -1};
  for (int step = 0; step <= 2 * kSlack; ++step) {
    const int r = row + (step % 2 == 0 ? step / 2 : -(step + 1) / 2);
    if (r < lowest || r > highest) continue;
    const double share = rows.Share(r, left, right);
    if (share > best.second) best = {r, share};
  }
  return best;
}

// How far a side's edge runs on beyond the box's corners, as a share of kReach pixels,
// the larger of its two ends: a screen's sides end at its corners, while the horizon of a
// wallpaper, a taskbar or the edge of a window run on past any box drawn on them. The
// picture's border runs nowhere.
double RunsOn(const EdgeSums& sums, int boundary, int from, int to, int boundaries) {
  if (boundary == 0 || boundary == boundaries - 1) return 0;
  const double before = from > 0 ? sums.Share(boundary, std::max(0, from - kReach), from - 1) : 0;
  const double after = to + 1 < sums.Length() ? sums.Share(boundary, to + 1, std::min(sums.Length() - 1, to + kReach)) : 0;
  return std::max(before, after);
}

// The picture's border is an edge everywhere, so a box drawn against it gets those sides
// for nothing: a corner of the desktop or the strip beside another window, closed by one
// or two edges of the wallpaper, looks as clear as a screen. Screens lie against the
// border on no side (a window on a desktop, a window's capture), on all four (the screens
// saved alone) or on two opposite sides (an emulator filling the screen, bars beside or
// above its screens); the other boxes are not screens.
bool FramedByBorder(int left, int right, int top, int bottom, int width, int height) {
  const bool onLeft = left == 0, onRight = right == width - 1, onTop = top == 0, onBottom = bottom == height - 1;
  const int sides = onLeft + onRight + onTop + onBottom;
  return sides == 0 || sides == 4 || (sides == 2 && onLeft == onRight);
}

void Weigh(const EdgeSums& columns, const EdgeSums& rows, int left, int right, int top, int height, const Shape& shape, int pictureHeight,
           std::vector<Candidate>& out) {
  // Boundary `left` starts the box, boundary `right` ends it: columns left .. right - 1.
  const auto [topRow, topShare] = BestRow(rows, top, left, right - 1, 0, pictureHeight);
  const auto [bottomRow, bottomShare] = BestRow(rows, topRow + height, left, right - 1, topRow + 1, pictureHeight);
  if (topShare < kLeastEdge || bottomShare < kLeastEdge) return;
  const double leftShare = columns.Share(left, topRow, bottomRow - 1);
  const double rightShare = columns.Share(right, topRow, bottomRow - 1);
  if (leftShare < kLeastEdge || rightShare < kLeastEdge) return;
  const int columnBoundaries = rows.Length() + 1, rowBoundaries = columns.Length() + 1;
  const double runsOn = (RunsOn(rows, topRow, left, right - 1, rowBoundaries) + RunsOn(rows, bottomRow, left, right - 1, rowBoundaries) +
                         RunsOn(columns, left, topRow, bottomRow - 1, columnBoundaries) +
                         RunsOn(columns, right, topRow, bottomRow - 1, columnBoundaries)) / 4;
  const double score = (topShare + bottomShare + leftShare + rightShare) / 4 - runsOn;
  if (score < kMeanEdge) return;
  if (!FramedByBorder(left, right - 1, topRow, bottomRow - 1, columnBoundaries - 1, rowBoundaries - 1)) return;
  out.push_back({PixelRect{left, topRow, right - 1, bottomRow - 1}, shape, score});
}

bool Overlap(const PixelRect& a, const PixelRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Where the screens of a pair lie along the axis they are paired on: from `first` to
// `last` (inclusive), each `size` long when the box's other side gives it. Two screens a
// few pixels apart are found as one box a few pixels longer than two screens; each screen
// then starts at its end of the box and the gap is left between them. A box no longer
// than two screens is halved.
std::pair<int, int> Span(int first, int last, int count, int index, int size) {
  const int length = last - first + 1;
  if (count == 2 && size > 0 && 2 * size <= length) return index == 0 ? std::pair{first, first + size - 1} : std::pair{last - size + 1, last};
  return {first + static_cast<int>(std::lround(static_cast<double>(length) * index / count)),
          first + static_cast<int>(std::lround(static_cast<double>(length) * (index + 1) / count)) - 1};
}

// One screen's box per screen of a candidate.
void Split(const Candidate& candidate, std::vector<FoundScreen>& screens) {
  const PixelRect& box = candidate.box;
  const int across = candidate.shape.across, down = candidate.shape.down;
  const int gameWidth = candidate.shape.turned ? kGameScreenHeight : kGameScreenWidth;
  const int gameHeight = candidate.shape.turned ? kGameScreenWidth : kGameScreenHeight;
  // A screen's size from the side the screens do not share.
  const int width = across == 2 ? static_cast<int>(std::lround(static_cast<double>(box.Height()) * gameWidth / gameHeight)) : 0;
  const int height = down == 2 ? static_cast<int>(std::lround(static_cast<double>(box.Width()) * gameHeight / gameWidth)) : 0;
  for (int row = 0; row < down; ++row) {
    for (int column = 0; column < across; ++column) {
      const auto [left, right] = Span(box.left, box.right, across, column, width);
      const auto [top, bottom] = Span(box.top, box.bottom, down, row, height);
      FoundScreen screen;
      screen.box = {left, top, right, bottom};
      screen.quarterTurned = candidate.shape.turned;
      screen.scale = static_cast<double>(screen.box.Width()) / gameWidth;
      screens.push_back(screen);
    }
  }
}

}  // namespace

std::vector<FoundScreen> FindScreens(const Picture& picture) {
  const int smallestSide = static_cast<int>(kGameScreenHeight * kSmallestScale);
  if (picture.width < smallestSide || picture.height < smallestSide || picture.pixels.empty()) return {};
  // The screens saved alone at 1x (an emulator's own screenshot, a recording's frame):
  // the picture is the screens, and needs no search. (A picture a whole number of times
  // larger may be a full screen with bars beside smaller screens: it is searched.)
  for (const Shape& shape : kShapes) {
    const int width = shape.across * (shape.turned ? kGameScreenHeight : kGameScreenWidth);
    const int height = shape.down * (shape.turned ? kGameScreenWidth : kGameScreenHeight);
    if (picture.width != width || picture.height != height) continue;
    std::vector<FoundScreen> screens;
    Split(Candidate{PixelRect{0, 0, picture.width - 1, picture.height - 1}, shape, 1.0}, screens);
    return screens;
  }
  if (static_cast<long long>(picture.width) * picture.height > kMostSearchedArea) return {};
  const EdgeSums columns = ColumnEdges(picture);
  const EdgeSums rows = RowEdges(picture);
  const std::vector<Run> runs = LongRuns(columns, picture.width + 1);

  std::vector<Candidate> candidates;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const Run& a = runs[i];
    for (std::size_t j = i + 1; j < runs.size(); ++j) {
      const Run& b = runs[j];
      const int width = b.boundary - a.boundary;
      if (width < smallestSide) continue;
      if (std::min(a.to, b.to) - std::max(a.from, b.from) + 1 < kShortestRun) continue;
      for (const Shape& shape : kShapes) {
        const double scale = static_cast<double>(width) / (shape.across * (shape.turned ? kGameScreenHeight : kGameScreenWidth));
        if (scale < kSmallestScale) continue;
        const int height = static_cast<int>(std::lround(width * shape.Ratio()));
        if (height < smallestSide || height > picture.height) continue;
        for (int top : {a.from, b.from, a.to + 1 - height, b.to + 1 - height}) {
          if (top < 0 || top + height > picture.height) continue;
          Weigh(columns, rows, a.boundary, b.boundary, top, height, shape, picture.height, candidates);
        }
      }
    }
  }
  // The clearest boxes first; among equally clear ones the smaller: the edges of a window
  // and of the picture's border make boxes as clear as a screen's, around the screens.
  // Two touching screens whose common side shows no edge are less clear one by one than
  // as a pair, and are taken as a pair.
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    const int bucketA = static_cast<int>(a.score * kScoreSteps), bucketB = static_cast<int>(b.score * kScoreSteps);
    if (bucketA != bucketB) return bucketA > bucketB;
    return static_cast<long long>(a.box.Width()) * a.box.Height() < static_cast<long long>(b.box.Width()) * b.box.Height();
  });
  std::vector<Candidate> kept;
  for (const Candidate& candidate : candidates) {
    if (std::none_of(kept.begin(), kept.end(), [&](const Candidate& k) { return Overlap(k.box, candidate.box); })) kept.push_back(candidate);
  }
  std::vector<FoundScreen> screens;
  for (const Candidate& candidate : kept) Split(candidate, screens);
  if (screens.size() > kMostScreens) screens.resize(kMostScreens);
  // Reading order: top to bottom; screens whose rows overlap stand side by side and are
  // read left first.
  std::sort(screens.begin(), screens.end(), [](const FoundScreen& a, const FoundScreen& b) { return a.box.top < b.box.top; });
  for (std::size_t start = 0; start < screens.size();) {
    std::size_t end = start + 1;
    int bottom = screens[start].box.bottom;
    while (end < screens.size() && screens[end].box.top <= bottom) bottom = std::max(bottom, screens[end++].box.bottom);
    std::sort(screens.begin() + static_cast<std::ptrdiff_t>(start), screens.begin() + static_cast<std::ptrdiff_t>(end),
              [](const FoundScreen& a, const FoundScreen& b) { return a.box.left < b.box.left; });
    start = end;
  }
  return screens;
}

}  // namespace vireon::exact
