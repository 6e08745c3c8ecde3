#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace vireon::exact {

// Why a reading stopped before it had tried everything.
enum class BudgetStop {
  None,
  Time,    // it did as much work as its picture's area allows
  Memory,  // one line's candidate readings would have held more memory than allowed
};

// What a reading may spend. Work is counted in units (a glyph candidate tried, a trie step
// taken, a column of likelihoods scored, a column of a line's ink gathered), not in
// seconds, so a reading stops at the same place on every machine.
struct BudgetLimits {
  std::int64_t workUnits = 0;
  // Memory for the candidate readings of one line at a time: they are the only store that
  // grows with how many ways a picture can be read rather than with its area.
  std::size_t candidateBytes = 0;

  // Limits in proportion to a picture (or selection) of `pixels` pixels: kUnitsPerPixel
  // units each, at least kLeastUnits (small selections still read a line of a large font).
  static constexpr std::int64_t kUnitsPerPixel = 48;
  static constexpr std::int64_t kLeastUnits = 16'000'000;
  static constexpr std::size_t kCandidateBytes = std::size_t{64} << 20;
  static BudgetLimits ForArea(std::int64_t pixels);
};

// The budget of one reading, shared by all its steps. Once spent it stays spent: every
// step then returns what it has at once, so the reading ends with its best so far.
class WorkBudget {
 public:
  explicit WorkBudget(const BudgetLimits& limits)
      : limit_(limits.workUnits), left_(limits.workUnits), candidateBytes_(limits.candidateBytes) {}

  // Takes `units` of work; false when the budget is (or becomes) spent.
  bool Spend(std::int64_t units) {
    if (stop_ != BudgetStop::None) return false;
    left_ -= units;
    if (left_ >= 0) return true;
    stop_ = BudgetStop::Time;
    return false;
  }

  // Whether a line's candidates may hold `bytes`; false (and spent) beyond the limit.
  bool HoldsCandidates(std::size_t bytes) {
    if (stop_ != BudgetStop::None) return false;
    if (bytes <= candidateBytes_) return true;
    stop_ = BudgetStop::Memory;
    return false;
  }

  // A budget for one trial among many: what is left, but no more than `1 / parts` of the
  // whole limit, so that a trial that finds endless candidates in noise leaves the others
  // and the reading itself their share. Its use is charged back with Charge.
  WorkBudget Part(std::int64_t parts) const {
    const std::int64_t share = std::min(std::max<std::int64_t>(0, left_), limit_ / std::max<std::int64_t>(1, parts));
    return WorkBudget(BudgetLimits{stop_ == BudgetStop::None ? share : 0, candidateBytes_});
  }
  void Charge(const WorkBudget& part) { Spend(part.Used()); }

  bool Spent() const { return stop_ != BudgetStop::None; }
  // Units taken so far, the one that overdrew included.
  std::int64_t Used() const { return limit_ - left_; }
  BudgetStop Stop() const { return stop_; }

 private:
  std::int64_t limit_;
  std::int64_t left_;
  std::size_t candidateBytes_;
  BudgetStop stop_ = BudgetStop::None;
};

}  // namespace vireon::exact
