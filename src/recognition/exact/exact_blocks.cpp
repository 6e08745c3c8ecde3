#include "recognition/exact/exact_blocks.h"

#include <algorithm>
#include <cstdlib>

#include "recognition/exact/exact_assembly.h"
#include "recognition/exact/exact_block_acceptance.h"
#include "recognition/exact/exact_block_merge.h"
#include "recognition/exact/exact_degraded_blocks.h"
#include "recognition/exact/exact_ink.h"
#include "recognition/exact/exact_ink_model.h"
#include "recognition/exact/exact_trial.h"

namespace vireon::exact {
namespace {

// A colour needs this many corners to hold even a short word.
constexpr int kMinimumCorners = 12;
// Glyphs leave most of their box blank; a colour that fills more of its bounding box is
// a band of a gradient or a filled shape with holes cut by what stands in front of it.
constexpr int kMostFillPercent = 60;
// Strokes of glyphs join their neighbours; a colour of which more pixels than this stand
// alone is the noise of a texture.
constexpr int kMostIsolatedPercent = 20;
// Neighbouring colours no further apart than this in any channel are steps of one
// gradient or shading; a colour with at least kMostFaintPercent of its edges that faint
// is not text.
constexpr int kFaintStep = 24;
constexpr int kMostFaintPercent = 80;
// A colour counts as a shade of another when at least this share of its pixels near that
// one's ink touch it.
constexpr int kShadeTouchPercent = 90;
// Cells read over all colours, in pictures: a large capture of a million colours stops
// after this many readings of its whole area.
constexpr long long kMostPicturesRead = 4;
// Colours read, most corners first. Text over a gradient cuts corners into every band of
// it, so the text colour may come after dozens of those.
constexpr std::size_t kMostColors = 64;

struct Candidate {
  ExactBlock block;
  int score = 0;  // ink explained net of ink left unexplained
};

bool Overlap(const PixelRect& a, const PixelRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Groups the spans of one reading into blocks: a span joins the block whose last line lies
// at most a line feed and half a cell above it and shares columns with it.
std::vector<std::vector<TextSpan>> GroupSpans(const ExactFontIndex& index, const InkTrial& trial) {
  const DecodedFont& font = index.Font();
  const int reach = std::max<int>(font.lineFeed, font.cellHeight) + font.cellHeight / 2;
  struct Group {
    std::vector<TextSpan> spans;
    int left, right, lastTop, lastLine;
  };
  std::vector<Group> groups;
  for (const TextSpan& span : trial.spans) {
    const int top = trial.all.lines[static_cast<std::size_t>(span.line)].top;
    Group* joined = nullptr;
    for (Group& group : groups) {
      const bool below = group.lastLine < span.line && top - group.lastTop <= reach;
      if (below && span.left <= group.right && group.left <= span.right) {
        joined = &group;
        break;
      }
    }
    if (!joined) {
      groups.push_back({{}, span.left, span.right, top, span.line});
      joined = &groups.back();
    }
    joined->spans.push_back(span);
    joined->left = std::min(joined->left, span.left);
    joined->right = std::max(joined->right, span.right);
    joined->lastTop = top;
    joined->lastLine = span.line;
  }
  std::vector<std::vector<TextSpan>> blocks;
  for (Group& group : groups) blocks.push_back(std::move(group.spans));
  return blocks;
}

// The grid cells of each colour's bounding box.
std::vector<PixelRect> ColorBoxes(const SelectionGrid& grid, const ColorCensus& census) {
  std::vector<PixelRect> boxes(census.colors.size(), PixelRect{grid.width, grid.height, -1, -1});
  for (int y = 0; y < grid.height; ++y) {
    const int* row = census.ids.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(grid.width);
    // A run of one colour along the row widens its box once.
    for (int x = 0; x < grid.width;) {
      const int id = row[x];
      const int first = x;
      while (x < grid.width && row[x] == id) ++x;
      PixelRect& box = boxes[static_cast<std::size_t>(id)];
      box = {std::min(box.left, first), std::min(box.top, y), std::max(box.right, x - 1), std::max(box.bottom, y)};
    }
  }
  return boxes;
}

// The part of a grid and of its census inside `area` (grid cells). A colour read alone
// finds nothing beyond its own bounding box, so that is all it needs to read.
struct Crop {
  SelectionGrid grid;
  ColorCensus census;
};

Crop CropTo(const SelectionGrid& grid, const ColorCensus& census, const PixelRect& area) {
  Crop crop;
  crop.grid.width = area.Width();
  crop.grid.height = area.Height();
  crop.grid.scale = grid.scale;
  auto slice = [](const std::vector<int>& all, int from, int count) {
    return std::vector<int>(all.begin() + from, all.begin() + from + count);
  };
  crop.grid.columnStart = slice(grid.columnStart, area.left, area.Width());
  crop.grid.columnWidth = slice(grid.columnWidth, area.left, area.Width());
  crop.grid.rowStart = slice(grid.rowStart, area.top, area.Height());
  crop.grid.rowHeight = slice(grid.rowHeight, area.top, area.Height());
  crop.census.colors = census.colors;
  crop.census.counts = census.counts;
  crop.grid.colors.reserve(static_cast<std::size_t>(area.Width()) * static_cast<std::size_t>(area.Height()));
  crop.census.ids.reserve(crop.grid.colors.capacity());
  for (int y = area.top; y <= area.bottom; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(grid.width);
    for (int x = area.left; x <= area.right; ++x) {
      crop.grid.colors.push_back(grid.colors[row + static_cast<std::size_t>(x)]);
      crop.census.ids.push_back(census.ids[row + static_cast<std::size_t>(x)]);
    }
  }
  return crop;
}

// Per colour, the cells none of whose four neighbours share it.
std::vector<int> IsolatedCounts(const SelectionGrid& grid, const ColorCensus& census) {
  std::vector<int> isolated(census.colors.size(), 0);
  const auto width = static_cast<std::size_t>(grid.width);
  for (int y = 0; y < grid.height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * width;
    for (int x = 0; x < grid.width; ++x) {
      const std::size_t at = row + static_cast<std::size_t>(x);
      const int id = census.ids[at];
      const bool joined = (x > 0 && census.ids[at - 1] == id) || (x + 1 < grid.width && census.ids[at + 1] == id) ||
                          (y > 0 && census.ids[at - width] == id) || (y + 1 < grid.height && census.ids[at + width] == id);
      if (!joined) ++isolated[static_cast<std::size_t>(id)];
    }
  }
  return isolated;
}

// Per colour, how many of its edges with other colours (pairs of neighbouring cells) are
// faint ones, and how many edges it has.
struct Edges {
  std::vector<int> faint;
  std::vector<int> all;
};

int ChannelDistance(Color a, Color b) {
  int most = 0;
  for (int shift : {0, 8, 16}) most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
  return most;
}

Edges CountEdges(const SelectionGrid& grid, const ColorCensus& census) {
  Edges edges{std::vector<int>(census.colors.size(), 0), std::vector<int>(census.colors.size(), 0)};
  const auto width = static_cast<std::size_t>(grid.width);
  auto count = [&](std::size_t a, std::size_t b) {
    const int first = census.ids[a], second = census.ids[b];
    if (first == second) return;
    const bool faint = ChannelDistance(census.colors[static_cast<std::size_t>(first)], census.colors[static_cast<std::size_t>(second)]) <= kFaintStep;
    for (int id : {first, second}) {
      ++edges.all[static_cast<std::size_t>(id)];
      if (faint) ++edges.faint[static_cast<std::size_t>(id)];
    }
  };
  for (int y = 0; y < grid.height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * width;
    for (int x = 0; x < grid.width; ++x) {
      const std::size_t at = row + static_cast<std::size_t>(x);
      if (x + 1 < grid.width) count(at, at + 1);
      if (y + 1 < grid.height) count(at, at + width);
    }
  }
  return edges;
}

// Text stands out from what it touches; a band of a gradient or a shade of scenery
// touches mostly colours a step or two away from its own.
bool Faint(const Edges& edges, int color) {
  const auto id = static_cast<std::size_t>(color);
  return edges.faint[id] * 100 >= edges.all[id] * kMostFaintPercent;
}

bool Noise(const ColorCensus& census, const std::vector<int>& isolated, int color) {
  const auto id = static_cast<std::size_t>(color);
  return isolated[id] * 100 > census.counts[id] * kMostIsolatedPercent;
}

// For fonts with shades: each colour with the colours whose pixels mostly touch it, as
// the lighter shades of antialiased glyphs touch their full ink. A drop shadow joins too;
// its group then reads worse than the ink alone, which is also tried.
std::vector<int> ShadeGroup(const SelectionGrid& grid, const ColorCensus& census, int color) {
  std::vector<int> touching(census.colors.size(), 0), counts(census.colors.size(), 0);
  const auto width = static_cast<std::size_t>(grid.width);
  for (int y = 0; y < grid.height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * width;
    for (int x = 0; x < grid.width; ++x) {
      const std::size_t at = row + static_cast<std::size_t>(x);
      const int id = census.ids[at];
      ++counts[static_cast<std::size_t>(id)];
      if (id == color) continue;
      const bool touches = (x > 0 && census.ids[at - 1] == color) || (x + 1 < grid.width && census.ids[at + 1] == color) ||
                           (y > 0 && census.ids[at - width] == color) || (y + 1 < grid.height && census.ids[at + width] == color);
      if (touches) ++touching[static_cast<std::size_t>(id)];
    }
  }
  std::vector<int> group{color};
  for (int id = 0; id < static_cast<int>(touching.size()); ++id) {
    const auto i = static_cast<std::size_t>(id);
    if (id != color && counts[i] > 0 && touching[i] * 100 >= counts[i] * kShadeTouchPercent) group.push_back(id);
  }
  return group;
}

bool Solid(const ColorCensus& census, const PixelRect& box, int color) {
  const long long area = static_cast<long long>(box.Width()) * box.Height();
  return static_cast<long long>(census.counts[static_cast<std::size_t>(color)]) * 100 > area * kMostFillPercent;
}

void AddBlocks(const ExactFontIndex& index, const SelectionGrid& grid, const ColorCensus& census, const std::vector<int>& inkSet,
               const ExactOptions& options, std::vector<Candidate>& candidates, WorkBudget& budget) {
  InkTrial trial = ReadInkSet(index, grid, census, inkSet, LayoutRule{}, budget);
  if (trial.text.glyphs == 0) return;
  const LayoutRule rule = LearnRule(index, trial.text);
  // Cut short by the budget, the second reading would lose lines the first one read.
  if (rule.kind != LayoutKind::None && !budget.Spent()) {
    InkTrial ruled = ReadInkSet(index, grid, census, inkSet, rule, budget);
    if (!budget.Spent()) trial = std::move(ruled);
  }
  for (const auto& spans : GroupSpans(index, trial)) {
    const RegionReading region = KeepSpans(index, trial.all, spans);
    Candidate candidate;
    ExactReading& reading = candidate.block.reading;
    reading.scale = grid.scale;
    for (int id : inkSet) reading.inkColors.push_back(census.colors[static_cast<std::size_t>(id)]);
    reading.layout = rule;
    reading.explainedInk = region.explainedInk;
    reading.unexplainedInk = region.unexplainedInk;
    AssembleReading(index, grid, region, rule, options, reading);
    candidate.block.box = InkBox(reading);
    candidate.score = region.explainedInk - region.unexplainedInk;
    if (!candidate.block.box.Empty() && IsTextBlock(index, reading)) candidates.push_back(std::move(candidate));
  }
}

// Blocks whose rows overlap stand side by side and are read left to right.
void SortForReading(std::vector<ExactBlock>& blocks) {
  std::sort(blocks.begin(), blocks.end(), [](const ExactBlock& a, const ExactBlock& b) { return a.box.top < b.box.top; });
  for (std::size_t start = 0; start < blocks.size();) {
    std::size_t end = start + 1;
    int bottom = blocks[start].box.bottom;
    while (end < blocks.size() && blocks[end].box.top <= bottom) bottom = std::max(bottom, blocks[end++].box.bottom);
    std::sort(blocks.begin() + static_cast<std::ptrdiff_t>(start), blocks.begin() + static_cast<std::ptrdiff_t>(end),
              [](const ExactBlock& a, const ExactBlock& b) { return a.box.left < b.box.left; });
    start = end;
  }
}

ExactScreen ReadGrid(const ExactFontIndex& index, const SelectionGrid& grid, const ExactOptions& options, WorkBudget& budget) {
  ExactScreen screen;
  screen.scale = grid.scale;
  if (grid.width == 0 || grid.height == 0) return screen;
  const ColorCensus census = TakeCensus(grid);
  std::vector<int> colors = TextColors(census, kMinimumCorners);
  const std::vector<PixelRect> boxes = ColorBoxes(grid, census);
  const std::vector<int> isolated = IsolatedCounts(grid, census);
  const Edges edges = CountEdges(grid, census);
  // Before the colours are cut to the most likely: a gradient's bands and a texture's
  // specks would otherwise take every place.
  std::erase_if(colors, [&](int color) {
    return Solid(census, boxes[static_cast<std::size_t>(color)], color) || Noise(census, isolated, color) || Faint(edges, color);
  });
  // Text packs its corners into a small box; a band of a gradient spreads as many across
  // the whole picture, and read first it would use up the reading's share of areas.
  std::stable_sort(colors.begin(), colors.end(), [&](int a, int b) {
    const auto density = [&](int id) {
      const PixelRect& box = boxes[static_cast<std::size_t>(id)];
      return static_cast<double>(census.corners[static_cast<std::size_t>(id)]) / (static_cast<double>(box.Width()) * box.Height());
    };
    return density(a) > density(b);
  });
  if (colors.size() > kMostColors) colors.resize(kMostColors);
  std::vector<Candidate> candidates;
  const long long mostRead = kMostPicturesRead * grid.width * grid.height;
  long long read = 0;
  for (int color : colors) {
    if (budget.Spent()) break;
    const PixelRect& area = boxes[static_cast<std::size_t>(color)];
    read += static_cast<long long>(area.Width()) * area.Height();
    if (read > mostRead) break;
    // A crop of most of a large picture would double its memory for little gain in time.
    if (static_cast<long long>(area.Width()) * area.Height() * 2 > static_cast<long long>(grid.width) * grid.height) {
      AddBlocks(index, grid, census, {color}, options, candidates, budget);
    } else {
      const Crop crop = CropTo(grid, census, area);
      AddBlocks(index, crop.grid, crop.census, {color}, options, candidates, budget);
    }
    if (index.Font().bitsPerPixel > 1) {
      // The shades lie around the full ink, so its box, one cell wider, holds them.
      const PixelRect& box = boxes[static_cast<std::size_t>(color)];
      const PixelRect wider{std::max(0, box.left - 1), std::max(0, box.top - 1), std::min(grid.width - 1, box.right + 1),
                            std::min(grid.height - 1, box.bottom + 1)};
      const Crop widerCrop = CropTo(grid, census, wider);
      const std::vector<int> group = ShadeGroup(widerCrop.grid, widerCrop.census, color);
      if (group.size() > 1) AddBlocks(index, widerCrop.grid, widerCrop.census, group, options, candidates, budget);
    }
  }
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
  for (Candidate& candidate : candidates) {
    const bool free = std::none_of(screen.blocks.begin(), screen.blocks.end(),
                                   [&](const ExactBlock& kept) { return Overlap(kept.box, candidate.block.box); });
    if (free) screen.blocks.push_back(std::move(candidate.block));
  }
  return screen;
}

// The whole picture on its grid; the pixels the grid is made from are let go first.
ExactScreen ReadGridOf(const ExactFontIndex& index, const Picture& picture, int scale, const ExactOptions& options, WorkBudget& budget) {
  const SelectionGrid grid = MakeGrid(ReadSelection(picture, PixelRect{0, 0, picture.width - 1, picture.height - 1}), scale);
  return ReadGrid(index, grid, options, budget);
}

// Ink explained net of ink left unexplained, over every block.
long long Score(const ExactScreen& screen) {
  long long score = 0;
  for (const ExactBlock& block : screen.blocks) score += block.reading.explainedInk - block.reading.unexplainedInk;
  return score;
}

// Blocks were found, and their glyphs leave under a twentieth of the ink unexplained.
bool ReadCleanly(const ExactScreen& screen) {
  long long explained = 0, unexplained = 0;
  for (const ExactBlock& block : screen.blocks) {
    explained += block.reading.explainedInk;
    unexplained += block.reading.unexplainedInk;
  }
  return explained > 0 && unexplained * 20 <= explained;
}

// Reads each place where a degraded picture's ink stands out as a selection of its own.
ExactScreen ReadDegraded(const ExactFontIndex& index, const Picture& picture, const ExactOptions& options, WorkBudget& budget) {
  ExactScreen screen;
  for (const PixelRect& box : DegradedTextBoxes(picture, index.Font().cellHeight)) {
    if (budget.Spent()) break;
    ExactReading reading = ReadExact(index, ReadSelection(picture, box), options, budget);
    if (!IsTextBlock(index, reading)) continue;
    const PixelRect ink = InkBox(reading);
    screen.scale = std::max(screen.scale, reading.scale);
    screen.blocks.push_back(ExactBlock{ink.Empty() ? box : ink, std::move(reading)});
  }
  return screen;
}

// The blocks in reading order and their text, an empty line between blocks.
void PutInOrder(ExactScreen& screen, const ExactOptions& options) {
  SortForReading(screen.blocks);
  screen.text.clear();
  for (std::size_t i = 0; i < screen.blocks.size(); ++i) {
    if (i > 0) screen.text += options.lineBreak;
    screen.text += screen.blocks[i].reading.text;
  }
}

}  // namespace

ExactScreen ReadScreen(const ExactFontIndex& index, const Picture& picture, const ExactOptions& options) {
  WorkBudget budget(options.limits.value_or(BudgetLimits::ForArea(static_cast<std::int64_t>(picture.width) * picture.height)));
  // The picture's pixels are taken again where needed rather than held beside the grid:
  // on an 8K capture each copy is 130 MB.
  const PixelRect whole{0, 0, picture.width - 1, picture.height - 1};
  // A grid found on an earlier frame says the source is degraded: the search by colour
  // would find nothing it can follow.
  if (options.scale == 0 && options.grid) {
    ExactScreen degraded = ReadDegraded(index, picture, options, budget);
    PutInOrder(degraded, options);
    degraded.stopped = budget.Stop();
    degraded.work = budget.Used();
    return degraded;
  }
  ExactScreen screen = ReadGridOf(index, picture, options.scale, options, budget);
  // A whole picture puts its colour changes on a coarser grid by chance only when it
  // holds little; when nothing reads at that scale, it is read pixel by pixel.
  if (options.scale == 0 && screen.scale > 1 && screen.blocks.empty() && !budget.Spent()) {
    screen = ReadGridOf(index, picture, 1, options, budget);
  }
  // Smoothing and lossy coding spread each stroke over many colours, which the search by
  // colour cannot follow; whichever way explains more ink wins. A search by colour whose
  // glyphs explain nearly all the ink they touched already read a crisp picture (scenery
  // and gradients look degraded too), and is not second-guessed at twice the cost.
  if (options.scale == 0 && !ReadCleanly(screen) && !budget.Spent() && LooksDegraded(ReadSelection(picture, whole))) {
    ExactScreen degraded = ReadDegraded(index, picture, options, budget);
    if (Score(degraded) > Score(screen)) screen = std::move(degraded);
  }
  if (!budget.Spent()) screen.blocks = MergeNeighbours(index, picture, std::move(screen.blocks), options, budget);
  PutInOrder(screen, options);
  screen.stopped = budget.Stop();
  screen.work = budget.Used();
  return screen;
}

}  // namespace vireon::exact
