#include "recognition/exact/exact_line_reader.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace vireon::exact {
namespace {

constexpr std::int64_t kInkUnit = std::int64_t{1} << 32;
constexpr std::int64_t kMisfitUnit = std::int64_t{1} << 16;
constexpr std::int64_t kGlyphUnit = 1;
constexpr std::int64_t kUnreached = std::numeric_limits<std::int64_t>::max();
constexpr int kLineStart = -1;

// Beyond this many blank columns two glyphs are not held to the layout rule: the gap may
// hold anything from a tab to a new sentence.
int NearGap(const LayoutRule* rule) { return rule ? std::max(16, rule->spaceStep * 4) : 0; }

// A place where a glyph class matches the line.
struct Candidate {
  int classId = 0;
  int x = 0;
  int end = 0;  // one past the last column
  // The last column only holds part of the picture's column; the next glyph must start
  // on that column and hold the rest.
  bool sharesLast = false;
  // For a glyph that starts on a shared column: the group of glyphs that leave it that
  // rest, one of which must come before it; -1 otherwise.
  int sharedGroup = -1;
  std::int64_t cost = kUnreached;
  int previous = kLineStart;
};

class LineDynamics {
 public:
  LineDynamics(const ExactFontIndex& index, const std::vector<ColumnMask>& columns, const LayoutRule* rule, WorkBudget& budget)
      : index_(index), columns_(columns), rule_(rule), budget_(budget), width_(static_cast<int>(columns.size())) {
    prefix_.assign(static_cast<std::size_t>(width_) + 1, 0);
    for (int x = 0; x < width_; ++x) prefix_[static_cast<std::size_t>(x) + 1] = prefix_[static_cast<std::size_t>(x)] + std::popcount(columns[static_cast<std::size_t>(x)]);
    startingAt_.resize(static_cast<std::size_t>(width_) + 1);
    endingAt_.resize(static_cast<std::size_t>(width_) + 1);
    sharingAt_.resize(static_cast<std::size_t>(width_) + 1);
  }

  LineReading Run() {
    for (int x = 0; x < width_; ++x) {
      if (Column(x) != 0) Walk(x, ExactFontIndex::kRoot, Column(x), -1);
    }
    Sweep();
    return Reconstruct();
  }

 private:
  ColumnMask Column(int x) const { return columns_[static_cast<std::size_t>(x)]; }
  std::int64_t Ink(int from, int to) const { return prefix_[static_cast<std::size_t>(to)] - prefix_[static_cast<std::size_t>(from)]; }

  // What each candidate holds: itself and its place in the lists by column.
  static constexpr std::size_t kCandidateBytes = sizeof(Candidate) + 2 * sizeof(int);

  bool Add(int classId, int x, int end, bool sharesLast, int sharedGroup) {
    if (!budget_.Spend(1) || !budget_.HoldsCandidates((candidates_.size() + 1) * kCandidateBytes)) return false;
    const int id = static_cast<int>(candidates_.size());
    candidates_.push_back({classId, x, end, sharesLast, sharedGroup, kUnreached, kLineStart});
    startingAt_[static_cast<std::size_t>(x)].push_back(id);
    return true;
  }

  // Follows the trie from column x, whose ink (after any shared part) is `first`.
  void Walk(int x, int node, ColumnMask first, int sharedGroup) {
    for (int d = 0; x + d < width_; ++d) {
      const ColumnMask column = d == 0 ? first : Column(x + d);
      if (d > 0) {
        const auto endings = index_.EndingChildren(node);
        if (!budget_.Spend(static_cast<std::int64_t>(endings.size()) + 1)) return;
        for (const auto& entry : endings) {
          const ColumnMask ending = entry.column;
          if (ending != column && (ending & ~column) == 0) {
            for (int classId : index_.Terminals(entry.node)) {
              if (!Add(classId, x, x + d + 1, true, sharedGroup)) return;
            }
          }
        }
      }
      node = index_.Child(node, column);
      if (node < 0) return;
      for (int classId : index_.Terminals(node)) {
        if (!Add(classId, x, x + d + 1, false, sharedGroup)) return;
      }
    }
  }

  // Whether two neighbouring glyphs stand apart as the layout rule says, for any of the
  // ways their classes' members sit in their cells.
  bool Fits(const Candidate& a, const Candidate& b) const {
    for (const GlyphShape& sa : index_.Layouts(a.classId)) {
      const PlacedGlyph pa{a.x, a.end - a.x, sa.firstInkColumn, sa.metrics};
      for (const GlyphShape& sb : index_.Layouts(b.classId)) {
        const PlacedGlyph pb{b.x, b.end - b.x, sb.firstInkColumn, sb.metrics};
        if (SpacesBetween(*rule_, pa, pb).has_value()) return true;
      }
    }
    return false;
  }

  std::int64_t Misfit(const Candidate& a, const Candidate& b) const { return rule_ && !Fits(a, b) ? kMisfitUnit : 0; }

  void Consider(Candidate& n, std::int64_t cost, int previous) {
    if (cost < n.cost) {
      n.cost = cost;
      n.previous = previous;
    }
  }

  void Sweep() {
    const int nearGap = NearGap(rule_);
    // Best cost of a reading that ends at some e <= x - nearGap, minus the ink before e,
    // so that adding the ink up to x gives the cost of leaving e..x unexplained.
    std::int64_t farBest = 0;
    int farPrevious = kLineStart;
    int farEnd = 1;  // ends below this are already in farBest
    auto bringIn = [&](int e) {
      for (int id : endingAt_[static_cast<std::size_t>(e)]) {
        const std::int64_t value = candidates_[static_cast<std::size_t>(id)].cost - Ink(0, e) * kInkUnit;
        if (value < farBest) {
          farBest = value;
          farPrevious = id;
        }
      }
    };
    for (int x = 0; x < width_; ++x) {
      for (; farEnd <= x - nearGap; ++farEnd) bringIn(farEnd);
      WalkSharedRests(x);
      for (std::size_t k = 0; k < startingAt_[static_cast<std::size_t>(x)].size(); ++k) {
        // Unreached candidates after a spent budget leave their ink unexplained.
        if (budget_.Spent()) break;
        const int id = startingAt_[static_cast<std::size_t>(x)][k];
        Candidate& n = candidates_[static_cast<std::size_t>(id)];
        std::int64_t weighed = 1;
        if (n.sharedGroup >= 0) {
          weighed += static_cast<std::int64_t>(groups_[static_cast<std::size_t>(n.sharedGroup)].size());
          for (int pid : groups_[static_cast<std::size_t>(n.sharedGroup)]) {
            const Candidate& p = candidates_[static_cast<std::size_t>(pid)];
            Consider(n, p.cost + Misfit(p, n) + kGlyphUnit, pid);
          }
        } else {
          Consider(n, farBest + Ink(0, x) * kInkUnit + kGlyphUnit, farPrevious);
          for (int e = std::max(farEnd, 1); e <= x; ++e) {
            weighed += static_cast<std::int64_t>(endingAt_[static_cast<std::size_t>(e)].size()) + 1;
            for (int pid : endingAt_[static_cast<std::size_t>(e)]) {
              const Candidate& p = candidates_[static_cast<std::size_t>(pid)];
              const std::int64_t gap = Ink(e, x);
              Consider(n, p.cost + gap * kInkUnit + (gap == 0 ? Misfit(p, n) : 0) + kGlyphUnit, pid);
            }
          }
          for (int pid : sharingAt_[static_cast<std::size_t>(x)]) {
            const Candidate& p = candidates_[static_cast<std::size_t>(pid)];
            if (p.cost != kUnreached) Consider(n, p.cost + Misfit(p, n) + kGlyphUnit, pid);
          }
        }
        budget_.Spend(weighed);
        if (n.cost == kUnreached) continue;
        if (n.sharesLast) {
          sharingAt_[static_cast<std::size_t>(n.end) - 1].push_back(id);
        } else {
          endingAt_[static_cast<std::size_t>(n.end)].push_back(id);
        }
      }
    }
    // The line's end: every finished reading, with whatever is left unexplained after it.
    finalCost_ = Ink(0, width_) * kInkUnit;
    finalPrevious_ = kLineStart;
    for (int e = 1; e <= width_; ++e) {
      for (int id : endingAt_[static_cast<std::size_t>(e)]) {
        const std::int64_t cost = candidates_[static_cast<std::size_t>(id)].cost + Ink(e, width_) * kInkUnit;
        if (cost < finalCost_) {
          finalCost_ = cost;
          finalPrevious_ = id;
        }
      }
    }
  }

  // Glyphs whose last column shares column x leave the rest of it to the next glyph.
  // Those that leave the same rest share one walk from it, and the glyphs found there
  // take the best of them as their predecessor: a walk per sharer would let every chain
  // of shared columns multiply the candidates at each step.
  void WalkSharedRests(int x) {
    std::vector<std::pair<ColumnMask, int>> rests;  // rest, sharer
    for (int id : sharingAt_[static_cast<std::size_t>(x)]) {
      const Candidate& sharer = candidates_[static_cast<std::size_t>(id)];
      const ColumnMask rest = Column(x) & ~index_.Classes()[static_cast<std::size_t>(sharer.classId)].columns.back();
      if (rest != 0 && rest != Column(x)) rests.emplace_back(rest, id);
    }
    std::sort(rests.begin(), rests.end());
    for (std::size_t i = 0; i < rests.size();) {
      const int group = static_cast<int>(groups_.size());
      groups_.emplace_back();
      std::size_t j = i;
      for (; j < rests.size() && rests[j].first == rests[i].first; ++j) groups_.back().push_back(rests[j].second);
      Walk(x, ExactFontIndex::kRoot, rests[i].first, group);
      i = j;
    }
  }

  void AddUnexplained(LineReading& reading, int from, int to) const {
    // Runs of columns with ink; blank columns between them are left out.
    for (int x = from; x < to;) {
      if (Column(x) == 0) {
        ++x;
        continue;
      }
      int end = x;
      while (end < to && Column(end) != 0) ++end;
      reading.items.push_back({LineItem::Kind::Unexplained, -1, x, end - x, {}});
      reading.unexplainedInk += static_cast<int>(Ink(x, end));
      x = end;
    }
  }

  LineReading Reconstruct() const {
    std::vector<int> chain;
    for (int id = finalPrevious_; id != kLineStart; id = candidates_[static_cast<std::size_t>(id)].previous) chain.push_back(id);
    std::reverse(chain.begin(), chain.end());
    LineReading reading;
    int covered = 0;  // columns before this are explained or reported
    const Candidate* before = nullptr;
    for (int id : chain) {
      const Candidate& c = candidates_[static_cast<std::size_t>(id)];
      if (c.x > covered) AddUnexplained(reading, covered, c.x);
      if (before && rule_ && c.x >= before->end - 1 && Ink(before->end, std::max(c.x, before->end)) == 0 && c.x - before->end < NearGap(rule_) &&
          !Fits(*before, c)) {
        ++reading.layoutMisfits;
      }
      reading.items.push_back({LineItem::Kind::Glyph, c.classId, c.x, c.end - c.x, {}});
      ++reading.glyphs;
      covered = c.end;
      before = &c;
    }
    AddUnexplained(reading, covered, width_);
    reading.explainedInk = static_cast<int>(Ink(0, width_)) - reading.unexplainedInk;
    return reading;
  }

  const ExactFontIndex& index_;
  const std::vector<ColumnMask>& columns_;
  const LayoutRule* rule_;
  WorkBudget& budget_;
  int width_;
  std::vector<std::int64_t> prefix_;
  std::vector<Candidate> candidates_;
  std::vector<std::vector<int>> startingAt_, endingAt_, sharingAt_;
  std::vector<std::vector<int>> groups_;  // sharers that leave the same rest of a column
  std::int64_t finalCost_ = 0;
  int finalPrevious_ = kLineStart;
};

}  // namespace

LineReading ReadLine(const ExactFontIndex& index, const std::vector<ColumnMask>& columns, const LayoutRule* rule, WorkBudget& budget) {
  return LineDynamics(index, columns, rule, budget).Run();
}

}  // namespace vireon::exact
