#include "recognition/exact/exact_ink.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <cstdint>

namespace vireon::exact {
namespace {

// Subsets are formed among this many candidate colours with most corners; more would
// multiply the readings without finding text in colours that rare.
constexpr std::size_t kSingleColors = 8;
constexpr std::size_t kGroupColors = 5;

std::vector<Color> Sorted(std::vector<Color> colors) {
  std::sort(colors.begin(), colors.end());
  return colors;
}

// A census made by hand may leave the corners out.
int CornersOf(const ColorCensus& census, std::size_t id) { return id < census.corners.size() ? census.corners[id] : 0; }

// Text draws many corners for its ink; ties go to the commoner colour.
void SortByCorners(const ColorCensus& census, std::vector<int>& ids) {
  std::stable_sort(ids.begin(), ids.end(), [&](int a, int b) {
    const auto ia = static_cast<std::size_t>(a), ib = static_cast<std::size_t>(b);
    if (CornersOf(census, ia) != CornersOf(census, ib)) return CornersOf(census, ia) > CornersOf(census, ib);
    return census.counts[ia] > census.counts[ib];
  });
}

// Candidate ink colours, most corners first.
std::vector<int> Candidates(const ColorCensus& census) {
  std::vector<int> ids;
  for (int id = 0; id < static_cast<int>(census.colors.size()); ++id) {
    if (!census.background[static_cast<std::size_t>(id)]) ids.push_back(id);
  }
  SortByCorners(census, ids);
  return ids;
}

std::vector<int> CountCorners(const SelectionGrid& grid, const std::vector<int>& ids, std::size_t colors) {
  std::vector<int> corners(colors, 0);
  const auto width = static_cast<std::size_t>(grid.width);
  for (int y = 0; y + 1 < grid.height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * width;
    for (std::size_t x = 0; x + 1 < width; ++x) {
      const int window[4] = {ids[row + x], ids[row + x + 1], ids[row + width + x], ids[row + width + x + 1]};
      if (window[0] == window[1] && window[0] == window[2] && window[0] == window[3]) continue;
      for (int i = 0; i < 4; ++i) {
        bool seen = false;
        int count = 0;
        for (int j = 0; j < 4; ++j) {
          seen = seen || (j < i && window[j] == window[i]);
          count += window[j] == window[i] ? 1 : 0;
        }
        if (!seen && count % 2 == 1) ++corners[static_cast<std::size_t>(window[i])];
      }
    }
  }
  return corners;
}

class SetList {
 public:
  void Add(std::vector<int> set) {
    std::sort(set.begin(), set.end());
    if (!set.empty() && seen_.insert(set).second) sets_.push_back(std::move(set));
  }
  std::vector<std::vector<int>> Take() { return std::move(sets_); }

 private:
  std::set<std::vector<int>> seen_;
  std::vector<std::vector<int>> sets_;
};

// Colour ids by colour in an open-addressing table: a picture of millions of colours
// (noise, a capture of gradients) looks each pixel up once, and a node-based map spent
// seconds chasing its chains there.
class ColorIds {
 public:
  ColorIds() : slots_(kFirstSize, kFree) {}

  // The id of `color`, or `next` (then taken as its id) when it is new.
  int Find(Color color, int next) {
    std::size_t at = Slot(color);
    while (slots_[at].id != kFreeId) {
      if (slots_[at].color == color) return slots_[at].id;
      at = (at + 1) & (slots_.size() - 1);
    }
    slots_[at] = {color, next};
    if (++used_ * 2 > slots_.size()) Grow();
    return next;
  }

 private:
  struct Entry {
    Color color;
    int id;
  };
  static constexpr int kFreeId = -1;
  static constexpr Entry kFree{0, kFreeId};
  static constexpr std::size_t kFirstSize = 1024;

  std::size_t Slot(Color color) const {
    const std::uint64_t mixed = static_cast<std::uint32_t>(color) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(mixed >> 32) & (slots_.size() - 1);
  }

  void Grow() {
    std::vector<Entry> old(slots_.size() * 2, kFree);
    old.swap(slots_);
    for (const Entry& entry : old) {
      if (entry.id == kFreeId) continue;
      std::size_t at = Slot(entry.color);
      while (slots_[at].id != kFreeId) at = (at + 1) & (slots_.size() - 1);
      slots_[at] = entry;
    }
  }

  std::vector<Entry> slots_;
  std::size_t used_ = 0;
};

}  // namespace

ColorCensus TakeCensus(const SelectionGrid& grid) {
  ColorCensus census;
  ColorIds idOf;
  census.ids.reserve(grid.colors.size());
  // Neighbours along a row mostly share their colour: the last one's id is tried first.
  Color last = 0;
  int lastId = -1;
  for (Color c : grid.colors) {
    if (lastId < 0 || c != last) {
      lastId = idOf.Find(c, static_cast<int>(census.colors.size()));
      last = c;
      if (lastId == static_cast<int>(census.colors.size())) {
        census.colors.push_back(c);
        census.counts.push_back(0);
      }
    }
    ++census.counts[static_cast<std::size_t>(lastId)];
    census.ids.push_back(lastId);
  }
  // Looked up once per colour: a picture of millions of colours has thousands on its border.
  const std::vector<Color> border = Sorted(grid.borderColors), ring = Sorted(grid.ringColors);
  auto contains = [](const std::vector<Color>& sorted, Color c) { return std::binary_search(sorted.begin(), sorted.end(), c); };
  bool confirmed = false;
  for (Color c : border) confirmed = confirmed || contains(ring, c);
  census.corners = CountCorners(grid, census.ids, census.colors.size());
  census.background.resize(census.colors.size());
  for (std::size_t id = 0; id < census.colors.size(); ++id) {
    const Color c = census.colors[id];
    const bool onBorder = contains(border, c);
    // The ring can only confirm when it lies in the picture and shares some border colour;
    // a text colour that merely touches the border is not in the ring.
    census.background[id] = c == kOutside || (onBorder && (!confirmed || contains(ring, c)));
  }
  return census;
}

std::vector<std::vector<int>> CandidateInkSets(const ColorCensus& census) {
  const std::vector<int> all = Candidates(census);
  SetList sets;
  sets.Add(all);
  if (all.size() < 2) return sets.Take();
  const std::size_t singles = std::min(all.size(), kSingleColors);
  for (std::size_t i = 0; i < singles; ++i) {
    std::vector<int> allButOne = all;
    allButOne.erase(allButOne.begin() + static_cast<std::ptrdiff_t>(i));
    sets.Add(std::move(allButOne));
  }
  for (std::size_t i = 0; i < singles; ++i) sets.Add({all[i]});
  const std::size_t group = std::min(all.size(), kGroupColors);
  for (std::size_t i = 0; i < group; ++i) {
    for (std::size_t j = i + 1; j < group; ++j) {
      sets.Add({all[i], all[j]});
      for (std::size_t k = j + 1; k < group; ++k) sets.Add({all[i], all[j], all[k]});
    }
  }
  return sets.Take();
}

std::vector<std::vector<int>> FallbackInkSets(const ColorCensus& census) {
  const std::vector<int> others = Candidates(census);
  std::vector<int> border;
  for (int id = 0; id < static_cast<int>(census.colors.size()); ++id) {
    if (census.background[static_cast<std::size_t>(id)] && census.colors[static_cast<std::size_t>(id)] != kOutside) border.push_back(id);
  }
  // The commonest border colour is the one the text stands on.
  std::stable_sort(border.begin(), border.end(), [&](int a, int b) { return census.counts[static_cast<std::size_t>(a)] > census.counts[static_cast<std::size_t>(b)]; });
  // Only the commonest border colours: every set below holds all other colours, so a
  // border of thousands of colours (noise, a gradient of every colour) would make the
  // sets alone outgrow any memory.
  if (border.size() > kSingleColors + 1) border.resize(kSingleColors + 1);
  SetList sets;
  for (std::size_t i = 1; i < border.size(); ++i) {
    sets.Add({border[i]});
    std::vector<int> with = others;
    with.push_back(border[i]);
    sets.Add(std::move(with));
  }
  // Shaded text whose full ink colour also lies on the border: that colour with one or
  // two of the likeliest others as its shades.
  const std::size_t group = std::min(others.size(), kGroupColors);
  for (std::size_t i = 1; i < border.size(); ++i) {
    for (std::size_t j = 0; j < group; ++j) {
      sets.Add({border[i], others[j]});
      for (std::size_t k = j + 1; k < group; ++k) sets.Add({border[i], others[j], others[k]});
    }
  }
  return sets.Take();
}

InkMask MakeInkMask(const SelectionGrid& grid, const ColorCensus& census, const std::vector<int>& inkSet) {
  std::vector<std::uint8_t> isInk(census.colors.size(), 0);
  for (int id : inkSet) isInk[static_cast<std::size_t>(id)] = 1;
  InkMask mask{grid.width, grid.height, {}};
  mask.ink.reserve(census.ids.size());
  for (int id : census.ids) mask.ink.push_back(isInk[static_cast<std::size_t>(id)]);
  return mask;
}

void RemoveTallRuns(InkMask& mask, int cellHeight) {
  // Row by row, with the start of each column's current run, so that a large picture is
  // read in memory order.
  const auto width = static_cast<std::size_t>(mask.width);
  std::vector<int> runStart(width, 0);
  auto clear = [&](std::size_t x, int from, int to) {
    if (to - from <= cellHeight) return;
    for (int r = from; r < to; ++r) mask.ink[static_cast<std::size_t>(r) * width + x] = 0;
  };
  for (int y = 0; y < mask.height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * width;
    for (std::size_t x = 0; x < width; ++x) {
      if (mask.ink[row + x]) continue;
      clear(x, runStart[x], y);
      runStart[x] = y + 1;
    }
  }
  for (std::size_t x = 0; x < width; ++x) clear(x, runStart[x], mask.height);
}

std::vector<int> TextColors(const ColorCensus& census, int minimumCorners) {
  const std::size_t cells = census.ids.size();
  std::vector<int> ids;
  for (int id = 0; id < static_cast<int>(census.colors.size()); ++id) {
    const auto i = static_cast<std::size_t>(id);
    if (census.colors[i] != kOutside && CornersOf(census, i) >= minimumCorners && static_cast<std::size_t>(census.counts[i]) * 2 <= cells) ids.push_back(id);
  }
  SortByCorners(census, ids);
  return ids;
}

}  // namespace vireon::exact
