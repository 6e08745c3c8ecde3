#include "batch/auto_search.h"

namespace vireon::ocr {
namespace {

// No one is there to ask: stop at the first result and accept every lower accuracy, so a
// search ends either at a result or with nothing found.
class BatchAnswers final : public OptimizeDialogs {
 public:
  void ShowProgress(std::string_view) override {}
  void CloseProgress() override {}
  Answer AskToContinueAfterResult(std::string_view) override { return Answer::No; }
  Answer AskForLowerAccuracy(std::string_view) override { return Answer::Yes; }
  void ShowNothingFound(std::string_view) override {}
};

}  // namespace

AutoSearchResult RunAutoSearch(reading::ReadingService& service, PictureSurface& surface, const PixelRect& selection,
                               const SearchTrial& start, Accuracy accuracy) {
  const reading::SelectionDrag drag = DragOf(selection);
  const auto read = [&](const SearchTrial& trial) {
    return service.Read(surface, reading::ReadRequest{reading::Engine::Classic, drag, trial.order, trial.settings});
  };
  AutoSearchResult result;
  result.last = start;
  result.lastRun = read(start);

  // Every trial reads the same picture, font and selection, so trials share their work.
  const reading::RepeatedReadings repeated(service);
  SearchSteps steps;
  steps.trial = [&](const SearchTrial& trial) {
    result.last = trial;
    result.lastRun = read(trial);
    return result.lastRun.status == reading::ReadStatus::Read ? result.lastRun.Text().size() : std::size_t{0};
  };
  const NftrFont& font = service.ClassicFont();
  const SearchField field{SearchSizeBetween(drag.anchorX, drag.anchorY, drag.cornerX, drag.cornerY), font.cellWidth,
                          font.cellHeight};
  BatchAnswers answers;
  int level = 0;
  const OptimizeOutcome outcome = SearchSettings(field, accuracy, steps, answers, &level);
  result.report.accuracy = accuracy;
  result.report.level = level;
  result.report.found = outcome == OptimizeOutcome::StoppedAtResult;
  return result;
}

}  // namespace vireon::ocr
