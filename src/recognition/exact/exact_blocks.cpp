#include "exact_blocks.h"

#include <algorithm>

#include "exact_assembly.h"
#include "exact_ink.h"
#include "exact_trial.h"

namespace vireon::exact {
namespace {

// A colour needs this many corners to hold even a short word.
constexpr int kMinimumCorners = 12;
// Colours read, most corners first; a screen seldom shows text in more colours.
constexpr std::size_t kMostColors = 16;

struct Candidate {
  ExactBlock block;
  int score = 0;  // ink explained net of ink left unexplained
};

bool Overlap(const PixelRect& a, const PixelRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

PixelRect InkBox(const ExactReading& reading) {
  PixelRect box{0, 0, -1, -1};
  for (const ExactCharacter& character : reading.characters) {
    for (const InkPoint& point : character.ink) {
      if (box.Empty()) {
        box = {point.x, point.y, point.x, point.y};
        continue;
      }
      box = {std::min(box.left, point.x), std::min(box.top, point.y), std::max(box.right, point.x), std::max(box.bottom, point.y)};
    }
  }
  return box;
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

void AddBlocks(const ExactFontIndex& index, const SelectionGrid& grid, const ColorCensus& census, int color, const ExactOptions& options,
               std::vector<Candidate>& candidates) {
  InkTrial trial = ReadInkSet(index, grid, census, {color}, LayoutRule{});
  if (trial.text.glyphs == 0) return;
  const LayoutRule rule = LearnRule(index, trial.text);
  if (rule.kind != LayoutKind::None) trial = ReadInkSet(index, grid, census, {color}, rule);
  for (const auto& spans : GroupSpans(index, trial)) {
    const RegionReading region = KeepSpans(index, trial.all, spans);
    Candidate candidate;
    ExactReading& reading = candidate.block.reading;
    reading.scale = grid.scale;
    reading.inkColors = {census.colors[static_cast<std::size_t>(color)]};
    reading.layout = rule;
    reading.explainedInk = region.explainedInk;
    reading.unexplainedInk = region.unexplainedInk;
    AssembleReading(index, grid, region, rule, options, reading);
    candidate.block.box = InkBox(reading);
    candidate.score = region.explainedInk - region.unexplainedInk;
    if (candidate.score > 0 && !candidate.block.box.Empty()) candidates.push_back(std::move(candidate));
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

ExactScreen ReadGrid(const ExactFontIndex& index, const SelectionGrid& grid, const ExactOptions& options) {
  ExactScreen screen;
  screen.scale = grid.scale;
  if (grid.width == 0 || grid.height == 0) return screen;
  const ColorCensus census = TakeCensus(grid);
  std::vector<int> colors = TextColors(census, kMinimumCorners);
  if (colors.size() > kMostColors) colors.resize(kMostColors);
  std::vector<Candidate> candidates;
  for (int color : colors) AddBlocks(index, grid, census, color, options, candidates);
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
  for (Candidate& candidate : candidates) {
    const bool free = std::none_of(screen.blocks.begin(), screen.blocks.end(),
                                   [&](const ExactBlock& kept) { return Overlap(kept.box, candidate.block.box); });
    if (free) screen.blocks.push_back(std::move(candidate.block));
  }
  SortForReading(screen.blocks);
  for (std::size_t i = 0; i < screen.blocks.size(); ++i) {
    if (i > 0) screen.text += options.lineBreak;
    screen.text += screen.blocks[i].reading.text;
  }
  return screen;
}

int ExplainedPixels(const ExactScreen& screen) {
  int ink = 0;
  for (const ExactBlock& block : screen.blocks) ink += (block.reading.explainedInk - block.reading.unexplainedInk) * screen.scale * screen.scale;
  return ink;
}

}  // namespace

ExactScreen ReadScreen(const ExactFontIndex& index, const Picture& picture, const ExactOptions& options) {
  const SelectionPixels pixels = ReadSelection(picture, PixelRect{0, 0, picture.width - 1, picture.height - 1});
  ExactScreen screen = ReadGrid(index, MakeGrid(pixels, options.scale), options);
  // As for a selection: an enlargement that only a little text suggests is checked.
  if (options.scale == 0 && screen.scale > 1) {
    ExactScreen plain = ReadGrid(index, MakeGrid(pixels, 1), options);
    if (ExplainedPixels(plain) > ExplainedPixels(screen)) screen = std::move(plain);
  }
  return screen;
}

}  // namespace vireon::exact
