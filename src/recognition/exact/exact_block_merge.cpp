#include "recognition/exact/exact_block_merge.h"

#include <algorithm>
#include <numeric>

#include "recognition/exact/exact_block_acceptance.h"

namespace vireon::exact {
namespace {

// A selection around the merged blocks this many game pixels wider on every side, so that
// the selection reading sees background around the ink.
constexpr int kMargin = 2;

PixelRect Grown(const PixelRect& box, int across, int down) {
  return {box.left - across, box.top - down, box.right + across, box.bottom + down};
}

bool Overlap(const PixelRect& a, const PixelRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

long long Net(const ExactReading& reading) { return static_cast<long long>(reading.explainedInk) - reading.unexplainedInk; }

int Find(std::vector<int>& parent, int i) {
  while (parent[static_cast<std::size_t>(i)] != i) i = parent[static_cast<std::size_t>(i)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
  return i;
}

}  // namespace

std::vector<ExactBlock> MergeNeighbours(const ExactFontIndex& index, const Picture& picture, std::vector<ExactBlock> blocks,
                                        const ExactOptions& options, WorkBudget& budget) {
  if (blocks.size() < 2) return blocks;
  const DecodedFont& font = index.Font();
  std::vector<int> parent(blocks.size());
  std::iota(parent.begin(), parent.end(), 0);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const int scale = std::max(1, blocks[i].reading.scale);
    const PixelRect near = Grown(blocks[i].box, 2 * font.cellWidth * scale, font.cellHeight * scale / 2);
    for (std::size_t j = i + 1; j < blocks.size(); ++j) {
      if (blocks[j].reading.scale == blocks[i].reading.scale && Overlap(near, blocks[j].box)) {
        parent[static_cast<std::size_t>(Find(parent, static_cast<int>(j)))] = Find(parent, static_cast<int>(i));
      }
    }
  }
  std::vector<std::vector<std::size_t>> groups(blocks.size());
  for (std::size_t i = 0; i < blocks.size(); ++i) groups[static_cast<std::size_t>(Find(parent, static_cast<int>(i)))].push_back(i);

  std::vector<ExactBlock> merged;
  const PixelRect whole{0, 0, picture.width - 1, picture.height - 1};
  for (const auto& group : groups) {
    if (group.empty()) continue;
    bool replaced = false;
    if (group.size() > 1 && !budget.Spent()) {
      PixelRect box = blocks[group.front()].box;
      long long net = 0;
      for (std::size_t i : group) {
        box = box.UnitedWith(blocks[i].box);
        net += Net(blocks[i].reading);
      }
      const int margin = kMargin * std::max(1, blocks[group.front()].reading.scale);
      const PixelRect area = Grown(box, margin, margin).ClippedTo(whole);
      // Blocks read crisp keep the scale they were read at; degraded ones are estimated again.
      ExactOptions together = options;
      const bool crisp = std::all_of(group.begin(), group.end(), [&](std::size_t i) { return blocks[i].reading.path == ReadingPath::Exact; });
      if (crisp) together.scale = blocks[group.front()].reading.scale;
      ExactReading reading = ReadExact(index, ReadSelection(picture, area), together, budget);
      // Readings are compared in picture pixels, as each block counts its ink at 1x.
      if (IsTextBlock(index, reading) && Net(reading) >= net) {
        const PixelRect ink = InkBox(reading);
        merged.push_back(ExactBlock{ink.Empty() ? area : ink, std::move(reading)});
        replaced = true;
      }
    }
    if (!replaced) {
      for (std::size_t i : group) merged.push_back(std::move(blocks[i]));
    }
  }
  return merged;
}

}  // namespace vireon::exact
