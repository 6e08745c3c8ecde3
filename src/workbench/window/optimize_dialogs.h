#pragma once

#include <memory>

#include "workbench/core/auto_optimize.h"

class QWidget;

namespace vireon {

class Dialogs;
class OptimizeProgress;

// The search's questions and progress window on screen: the questions go through the
// window's dialogs, the progress through an OptimizeProgress owned by `owner`.
class WindowOptimizeDialogs final : public OptimizeDialogs {
 public:
  WindowOptimizeDialogs(QWidget& owner, Dialogs& dialogs);
  ~WindowOptimizeDialogs() override;

  void ShowProgress(std::string_view label) override;
  void CloseProgress() override;
  Answer AskToContinueAfterResult(std::string_view question) override;
  Answer AskForLowerAccuracy(std::string_view question) override;
  void ShowNothingFound(std::string_view message) override;
  void TrialFinished() override;

  // The progress window, once shown; null before.
  OptimizeProgress* Progress() const { return progress_.get(); }

 private:
  QWidget& owner_;
  Dialogs& dialogs_;
  std::unique_ptr<OptimizeProgress> progress_;
};

}  // namespace vireon
