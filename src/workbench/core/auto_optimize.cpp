#include "workbench/core/auto_optimize.h"

#include "recognition/classic/run_memo.h"

#include <cmath>

namespace vireon {
namespace {

// The part of the search grid that is tried; higher counts and thicknesses never are.
constexpr MenuItemRange kTriedColorCounts{0, 4};
constexpr MenuItemRange kTriedThicknesses{1, 2};

enum class PassEnd { Completed, StoppedAtResult };

PassEnd RunOnePass(SettingsMenus& menus, const TextHolder& output, OptimizeDialogs& dialogs,
                   std::optional<double> threshold) {
  SettingsHost& host = menus.Host();
  for (int gap = kColorGapItems.first; gap <= kColorGapItems.last; ++gap) {
    menus.mnucolgap_Click(gap);
    for (int count = kTriedColorCounts.first; count <= kTriedColorCounts.last; ++count) {
      menus.mnuclrs_Click(count);
      for (int thickness = kTriedThicknesses.first; thickness <= kTriedThicknesses.last; ++thickness) {
        menus.mnuthc_Click(thickness);
        for (const bool reversed : {false, true}) {
          host.SetReversedChecked(reversed);
          menus.Store().WriteIni(kGeneralSection, kReversedKey, ReversedText(host.IsReversedChecked()));
          menus.RunAtLastCorner();
          dialogs.TrialFinished();
          if (!IsResult(output.Text().size(), threshold)) continue;
          if (dialogs.AskToContinueAfterResult(kResultQuestion) == Answer::No) return PassEnd::StoppedAtResult;
          dialogs.ShowProgress(kPatienceLabel);
        }
      }
    }
  }
  return PassEnd::Completed;
}

}  // namespace

SearchSize SearchSizeBetween(float anchorX, float anchorY, float cornerX, float cornerY) {
  const float left = anchorX > cornerX ? cornerX : anchorX;
  const float right = anchorX > cornerX ? anchorX : cornerX;
  const float top = anchorY > cornerY ? cornerY : anchorY;
  const float bottom = anchorY > cornerY ? anchorY : cornerY;
  return SearchSize{right - left, bottom - top};
}

std::optional<double> ResultThreshold(SearchSize size, std::uint8_t cellWidth, std::uint8_t cellHeight,
                                      std::int16_t level) {
  if (cellWidth == 0 || cellHeight == 0 || level <= 0) return std::nullopt;
  const double columns = std::floor(static_cast<double>(size.width) / cellWidth);
  const double rows = std::floor(static_cast<double>(size.height) / cellHeight);
  return columns * rows / level;
}

bool IsResult(std::size_t length, std::optional<double> threshold) {
  return length > 0 && threshold && static_cast<double>(length) > *threshold;
}

namespace {

class MemoScope {
 public:
  MemoScope(SessionState& session, RunMemo& memo) : session_(session), previous_(session.memo) { session.memo = &memo; }
  ~MemoScope() { session_.memo = previous_; }
  MemoScope(const MemoScope&) = delete;
  MemoScope& operator=(const MemoScope&) = delete;

 private:
  SessionState& session_;
  RunMemo* previous_;
};

}  // namespace

OptimizeOutcome RunAutoOptimize(SettingsMenus& menus, const TextHolder& output, OptimizeDialogs& dialogs,
                                Accuracy accuracy, float anchorX, float anchorY) {
  SessionState& session = menus.Session();
  // Every trial runs on the same picture, font and rectangle, so runs share their work;
  // the memo goes when the search ends, whichever way it ends.
  RunMemo memo;
  const MemoScope memoScope(session, memo);
  const SearchSize size = SearchSizeBetween(anchorX, anchorY, session.lastCornerX, session.lastCornerY);
  std::int16_t level = static_cast<std::int16_t>(accuracy);
  if (level < static_cast<std::int16_t>(Accuracy::High)) level = static_cast<std::int16_t>(Accuracy::High);

  dialogs.ShowProgress(kAnalyzingLabel);
  while (true) {
    const std::optional<double> threshold =
        ResultThreshold(size, session.Font().cellWidth, session.Font().cellHeight, level);
    if (RunOnePass(menus, output, dialogs, threshold) == PassEnd::StoppedAtResult) {
      dialogs.CloseProgress();
      return OptimizeOutcome::StoppedAtResult;
    }
    ++level;
    if (level > kLowestAccuracyLevel) break;
    if (dialogs.AskForLowerAccuracy(kLowerAccuracyQuestion) == Answer::No) {
      dialogs.CloseProgress();
      return OptimizeOutcome::DeclinedLowerAccuracy;
    }
  }
  dialogs.CloseProgress();
  dialogs.ShowNothingFound(kNothingFoundMessage);
  return OptimizeOutcome::NothingFound;
}

}  // namespace vireon
