#include "tools/auto_search.h"

#include <string>

namespace vireon::ocr {
namespace {

// The search writes every setting it tries; without a window there is no settings file to
// keep them for a next start, so they go nowhere.
class NoSettingsFile final : public SettingsStore {
 public:
  std::string ReadIni(std::string_view, std::string_view) const override { return {}; }
  bool WriteIni(std::string_view, std::string_view, std::string_view) override { return false; }
};

// No one is there to ask: stop at the first result and accept every lower accuracy, so a
// search ends either at a result or with nothing found.
class BatchAnswers final : public OptimizeDialogs {
 public:
  void ShowProgress(std::string_view) override {}
  void CloseProgress() override {}
  Answer AskToContinueAfterResult(std::string_view) override { return Answer::No; }
  Answer AskForLowerAccuracy(std::string_view) override {
    ++lowerAccuracies_;
    return Answer::Yes;
  }
  void ShowNothingFound(std::string_view) override {}

  int LowerAccuracies() const { return lowerAccuracies_; }

 private:
  int lowerAccuracies_ = 0;
};

}  // namespace

BatchSettingsHost::BatchSettingsHost(reading::ReadingService& service, PictureSurface& surface, TextHolder& text,
                                     float anchorX, float anchorY, ColorOrder order)
    : service_(service), surface_(surface), text_(text), anchorX_(anchorX), anchorY_(anchorY),
      reversedChecked_(order == ColorOrder::Reversed) {
  const RecognitionSettings& settings = service.ClassicSession().settings;
  SetMenuChecked(MenuGroup::Thickness, -settings.thickness, true);
  SetMenuChecked(MenuGroup::ColorGap, settings.colorGap / kColorGapStep, true);
  SetMenuChecked(MenuGroup::ColorCount, settings.colorCount, true);
}

void BatchSettingsHost::SetMenuChecked(MenuGroup group, int index, bool checked) {
  if (!ItemRange(group).Contains(index)) return;
  checks_.at(static_cast<std::size_t>(group)).at(static_cast<std::size_t>(index)) = checked;
}

bool BatchSettingsHost::IsMenuChecked(MenuGroup group, int index) const {
  if (!ItemRange(group).Contains(index)) return false;
  return checks_.at(static_cast<std::size_t>(group)).at(static_cast<std::size_t>(index));
}

void BatchSettingsHost::RunRecognition(float cornerX, float cornerY) {
  const reading::ReadRequest request{reading::Engine::Classic,
                                     reading::SelectionDrag{anchorX_, anchorY_, cornerX, cornerY},
                                     reversedChecked_ ? ColorOrder::Reversed : ColorOrder::Normal};
  reading_ = service_.Read(surface_, request);
  if (reading_.status == reading::ReadStatus::Read) text_.SetText(reading_.text);
}

AutoSearchResult RunAutoSearch(reading::ReadingService& service, PictureSurface& surface,
                               const SelectionPoints& points, ColorOrder order, Accuracy accuracy) {
  const auto anchorX = static_cast<float>(points.anchorX);
  const auto anchorY = static_cast<float>(points.anchorY);
  MemoryText text;
  BatchSettingsHost host(service, surface, text, anchorX, anchorY, order);
  // The release that made the selection: it leaves the last corner the search reads its
  // rectangle from.
  host.RunRecognition(static_cast<float>(points.releaseX), static_cast<float>(points.releaseY));

  NoSettingsFile store;
  SettingsMenus menus(service.ClassicSession(), host, store);
  BatchAnswers answers;
  const OptimizeOutcome outcome = RunAutoOptimize(menus, text, answers, accuracy, anchorX, anchorY);

  AutoSearchResult result;
  result.report.accuracy = accuracy;
  result.report.level = static_cast<int>(accuracy) + answers.LowerAccuracies();
  result.report.found = outcome == OptimizeOutcome::StoppedAtResult;
  result.reversedChecked = host.IsReversedChecked();
  result.lastRun = host.LastReading();
  return result;
}

}  // namespace vireon::ocr
