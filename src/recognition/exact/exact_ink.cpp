#include "recognition/exact/exact_ink.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <unordered_map>

namespace vireon::exact {
namespace {

// Subsets are formed among this many of the commonest candidate colours; more would
// multiply the readings without finding text in colours that rare.
constexpr std::size_t kSingleColors = 8;
constexpr std::size_t kGroupColors = 5;

bool Contains(const std::vector<Color>& colors, Color c) { return std::find(colors.begin(), colors.end(), c) != colors.end(); }

// Candidate ink colours, commonest first.
std::vector<int> Candidates(const ColorCensus& census) {
  std::vector<int> ids;
  for (int id = 0; id < static_cast<int>(census.colors.size()); ++id) {
    if (!census.background[static_cast<std::size_t>(id)]) ids.push_back(id);
  }
  std::stable_sort(ids.begin(), ids.end(), [&](int a, int b) { return census.counts[static_cast<std::size_t>(a)] > census.counts[static_cast<std::size_t>(b)]; });
  return ids;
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

}  // namespace

ColorCensus TakeCensus(const SelectionGrid& grid) {
  ColorCensus census;
  std::unordered_map<Color, int> idOf;
  census.ids.reserve(grid.colors.size());
  for (Color c : grid.colors) {
    auto [found, added] = idOf.try_emplace(c, static_cast<int>(census.colors.size()));
    if (added) {
      census.colors.push_back(c);
      census.counts.push_back(0);
    }
    ++census.counts[static_cast<std::size_t>(found->second)];
    census.ids.push_back(found->second);
  }
  bool confirmed = false;
  for (Color c : grid.borderColors) confirmed = confirmed || Contains(grid.ringColors, c);
  census.background.resize(census.colors.size());
  for (std::size_t id = 0; id < census.colors.size(); ++id) {
    const Color c = census.colors[id];
    const bool onBorder = Contains(grid.borderColors, c);
    // The ring can only confirm when it lies in the picture and shares some border colour;
    // a text colour that merely touches the border is not in the ring.
    census.background[id] = c == kOutside || (onBorder && (!confirmed || Contains(grid.ringColors, c)));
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
  std::stable_sort(border.begin(), border.end(), [&](int a, int b) { return census.counts[static_cast<std::size_t>(a)] > census.counts[static_cast<std::size_t>(b)]; });
  SetList sets;
  for (std::size_t i = 1; i < border.size(); ++i) {
    sets.Add({border[i]});
    std::vector<int> with = others;
    with.push_back(border[i]);
    sets.Add(std::move(with));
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

}  // namespace vireon::exact
