#include "workbench/window/optimize_dialogs.h"

#include <QCoreApplication>
#include <QString>

#include "workbench/window/dialogs.h"
#include "workbench/window/optimize_progress.h"

namespace vireon {
namespace {

QString FromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

Answer ToAnswer(MessageAnswer answer) { return answer == MessageAnswer::Yes ? Answer::Yes : Answer::No; }

// The search runs inside one menu event; letting paint events through keeps the progress
// window and the text box current, while user input waits until the search is over.
void RepaintWindows() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

}  // namespace

WindowOptimizeDialogs::WindowOptimizeDialogs(QWidget& owner, Dialogs& dialogs) : owner_(owner), dialogs_(dialogs) {}

WindowOptimizeDialogs::~WindowOptimizeDialogs() = default;

void WindowOptimizeDialogs::ShowProgress(std::string_view label) {
  if (!progress_) progress_ = std::make_unique<OptimizeProgress>(&owner_);
  progress_->setMessage(FromView(label));
  progress_->show();
  progress_->raise();
  RepaintWindows();
}

void WindowOptimizeDialogs::CloseProgress() {
  if (progress_) progress_->hide();
}

Answer WindowOptimizeDialogs::AskToContinueAfterResult(std::string_view question) {
  return ToAnswer(dialogs_.ShowMessage(&owner_, FromView(question), MessageIcon::Warning, MessageButtons::YesNo));
}

Answer WindowOptimizeDialogs::AskForLowerAccuracy(std::string_view question) {
  return ToAnswer(dialogs_.ShowMessage(&owner_, FromView(question), MessageIcon::Error, MessageButtons::YesNo));
}

void WindowOptimizeDialogs::ShowNothingFound(std::string_view message) {
  dialogs_.ShowMessage(&owner_, FromView(message), MessageIcon::Error, MessageButtons::Ok);
}

void WindowOptimizeDialogs::TrialFinished() { RepaintWindows(); }

}  // namespace vireon
