#include "workbench/core/auto_optimize.h"

#include <algorithm>
#include <cmath>

namespace vireon {
namespace {

// The part of the search grid that is tried; higher counts and thicknesses never are.
constexpr MenuItemRange kTriedColorCounts{0, 4};
constexpr MenuItemRange kTriedThicknesses{1, 2};

enum class PassEnd { Completed, StoppedAtResult };

PassEnd RunOnePass(const SearchSteps& steps, OptimizeDialogs& dialogs, std::optional<double> threshold) {
  const auto move = [&](MenuGroup group, int index) {
    if (steps.move) steps.move(group, index);
  };
  SearchTrial trial;
  for (int gap = kColorGapItems.first; gap <= kColorGapItems.last; ++gap) {
    trial.settings.colorGap = gap * kColorGapStep;
    move(MenuGroup::ColorGap, gap);
    for (int count = kTriedColorCounts.first; count <= kTriedColorCounts.last; ++count) {
      trial.settings.colorCount = count;
      move(MenuGroup::ColorCount, count);
      for (int thickness = kTriedThicknesses.first; thickness <= kTriedThicknesses.last; ++thickness) {
        trial.settings.thickness = static_cast<std::int16_t>(-thickness);
        move(MenuGroup::Thickness, thickness);
        for (const ColorOrder order : {ColorOrder::Normal, ColorOrder::Reversed}) {
          trial.order = order;
          const std::size_t length = steps.trial(trial);
          dialogs.TrialFinished();
          if (!IsResult(length, threshold)) continue;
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

OptimizeOutcome SearchSettings(const SearchField& field, Accuracy accuracy, const SearchSteps& steps,
                               OptimizeDialogs& dialogs, int* level) {
  std::int16_t current = static_cast<std::int16_t>(accuracy);
  if (current < static_cast<std::int16_t>(Accuracy::High)) current = static_cast<std::int16_t>(Accuracy::High);
  const auto finish = [&](OptimizeOutcome outcome) {
    if (level != nullptr) *level = std::min<int>(current, kLowestAccuracyLevel);
    return outcome;
  };

  dialogs.ShowProgress(kAnalyzingLabel);
  while (true) {
    const std::optional<double> threshold = ResultThreshold(field.size, field.cellWidth, field.cellHeight, current);
    if (RunOnePass(steps, dialogs, threshold) == PassEnd::StoppedAtResult) {
      dialogs.CloseProgress();
      return finish(OptimizeOutcome::StoppedAtResult);
    }
    ++current;
    if (current > kLowestAccuracyLevel) break;
    if (dialogs.AskForLowerAccuracy(kLowerAccuracyQuestion) == Answer::No) {
      dialogs.CloseProgress();
      return finish(OptimizeOutcome::DeclinedLowerAccuracy);
    }
  }
  dialogs.CloseProgress();
  dialogs.ShowNothingFound(kNothingFoundMessage);
  return finish(OptimizeOutcome::NothingFound);
}

OptimizeOutcome RunAutoOptimize(SettingsMenus& menus, const TextHolder& output, OptimizeDialogs& dialogs,
                                Accuracy accuracy, float anchorX, float anchorY, CellSize cell) {
  const ReadingChoices& choices = menus.Choices();
  const SearchField field{SearchSizeBetween(anchorX, anchorY, choices.lastCornerX, choices.lastCornerY), cell.width,
                          cell.height};
  SearchSteps steps;
  // Each step of the walk is a click on the item, which runs and writes its key.
  steps.move = [&](MenuGroup group, int index) {
    switch (group) {
      case MenuGroup::ColorGap: menus.mnucolgap_Click(index); break;
      case MenuGroup::ColorCount: menus.mnuclrs_Click(index); break;
      case MenuGroup::Thickness: menus.mnuthc_Click(index); break;
    }
  };
  steps.trial = [&](const SearchTrial& trial) {
    SettingsHost& host = menus.Host();
    host.SetReversedChecked(trial.order == ColorOrder::Reversed);
    menus.Store().WriteIni(kGeneralSection, kReversedKey, ReversedText(host.IsReversedChecked()));
    menus.RunAtLastCorner();
    return output.Text().size();
  };
  return SearchSettings(field, accuracy, steps, dialogs);
}

}  // namespace vireon
