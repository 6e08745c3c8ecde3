#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "workbench/core/auto_optimize.h"
#include "workbench/core/settings_menus.h"
#include "workbench/core/settings_store.h"
#include "platform/text_holder.h"

namespace vireon::testing {

// One thing the handlers or the search did, with the state in force at that moment.
struct Effect {
  std::string what;
  RecognitionSettings settings;
  bool reversed = false;
};

// The window, the settings file and the dialogs in one recording object: every call
// becomes one entry of `effects`, so tests can compare the exact order.
class FakeWorkbench final : public SettingsHost, public SettingsStore, public OptimizeDialogs {
 public:
  explicit FakeWorkbench(ReadingChoices& choices) : choices_(choices) {}

  // The text each recognition run puts in the output, from the settings it sees.
  std::function<std::u16string(const RecognitionSettings&, bool reversed)> textForRun =
      [](const RecognitionSettings&, bool) { return std::u16string(); };
  Answer resultAnswer = Answer::Yes;
  Answer lowerAccuracyAnswer = Answer::Yes;

  std::vector<Effect> effects;
  std::map<std::string, std::string> stored;

  const TextHolder& Output() const { return output_; }

  // The entries whose text starts with one of the prefixes, in order.
  std::vector<std::string> Only(const std::vector<std::string>& prefixes) const {
    std::vector<std::string> kept;
    for (const Effect& effect : effects) {
      for (const std::string& prefix : prefixes) {
        if (effect.what.starts_with(prefix)) {
          kept.push_back(effect.what);
          break;
        }
      }
    }
    return kept;
  }

  std::size_t Count(const std::string& prefix) const { return Only({prefix}).size(); }

  std::vector<std::string> All() const { return Only({""}); }

  void SetMenuChecked(MenuGroup group, int index, bool checked) override {
    static const std::map<MenuGroup, std::string> kNames{
        {MenuGroup::Thickness, "thc"}, {MenuGroup::ColorGap, "gap"}, {MenuGroup::ColorCount, "clrs"}};
    Record(kNames.at(group) + " " + std::to_string(index) + (checked ? " on" : " off"));
  }
  bool IsReversedChecked() const override { return reversed_; }
  void SetReversedChecked(bool checked) override {
    reversed_ = checked;
    Record(checked ? "rev on" : "rev off");
  }
  void RunRecognition(float cornerX, float cornerY) override {
    Record("run " + Number(cornerX) + "," + Number(cornerY));
    choices_.lastCornerX = cornerX;
    choices_.lastCornerY = cornerY;
    output_.SetText(textForRun(choices_.settings, reversed_));
  }

  std::string ReadIni(std::string_view section, std::string_view key) const override {
    const auto found = stored.find(std::string(section) + "/" + std::string(key));
    return found == stored.end() ? std::string() : found->second;
  }
  bool WriteIni(std::string_view section, std::string_view key, std::string_view value) override {
    Record("write " + std::string(key) + "=" + std::string(value));
    stored[std::string(section) + "/" + std::string(key)] = value;
    return true;
  }

  void ShowProgress(std::string_view label) override { Record("progress " + std::string(label)); }
  void CloseProgress() override { Record("close"); }
  Answer AskToContinueAfterResult(std::string_view question) override {
    Record("ask result: " + std::string(question));
    return resultAnswer;
  }
  Answer AskForLowerAccuracy(std::string_view question) override {
    Record("ask lower: " + std::string(question));
    return lowerAccuracyAnswer;
  }
  void ShowNothingFound(std::string_view message) override { Record("message: " + std::string(message)); }
  void TrialFinished() override { Record("trial"); }

 private:
  static std::string Number(float value) { return std::to_string(static_cast<int>(value)); }
  void Record(std::string what) { effects.push_back(Effect{std::move(what), choices_.settings, reversed_}); }

  ReadingChoices& choices_;
  MemoryText output_;
  bool reversed_ = false;
};

}  // namespace vireon::testing
