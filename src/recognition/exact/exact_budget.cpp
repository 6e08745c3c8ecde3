#include "recognition/exact/exact_budget.h"

#include <algorithm>

namespace vireon::exact {

BudgetLimits BudgetLimits::ForArea(std::int64_t pixels) {
  BudgetLimits limits;
  limits.workUnits = std::max(kLeastUnits, std::max<std::int64_t>(0, pixels) * kUnitsPerPixel);
  limits.candidateBytes = kCandidateBytes;
  return limits;
}

}  // namespace vireon::exact
