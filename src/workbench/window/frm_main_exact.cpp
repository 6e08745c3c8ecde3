// "&Exact Match": the choice of the exact engine in the main window and its setting.

#include <QAction>

#include "workbench/core/stored_settings.h"
#include "workbench/window/frm_main.h"

namespace vireon {

void frmMain::mnuexact_Click() {
  mnuexact_->setChecked(!mnuexact_->isChecked());
  // A search over the classic settings means nothing while runs ignore them.
  mnuop_->setEnabled(!mnuexact_->isChecked());
  const SessionState& session = reading_.ClassicSession();
  RunRecognition(session.lastCornerX, session.lastCornerY);
  settings_.WriteIni(kExactSection, kExactEnabledKey, ExactEnabledText(mnuexact_->isChecked()));
}

void frmMain::AfterExactToggled() {
  // A click on the menu item has already moved the check mark; put it back so the handler
  // makes the one toggle itself, as it does when called directly.
  mnuexact_->setChecked(!mnuexact_->isChecked());
  mnuexact_Click();
}

void frmMain::RestoreExactMatch() {
  const std::optional<bool> enabled = ExactEnabledFromText(settings_.ReadIni(kExactSection, kExactEnabledKey));
  if (!enabled) return;
  mnuexact_->setChecked(*enabled);
  mnuop_->setEnabled(!*enabled);
}

void frmMain::ShowExactFontProblemOnce() {
  // Without any font this stops as silently as the classic run. A font the classic
  // reader took but the decoder refused is said once, or the user would only see
  // nothing being read.
  if (reading_.ExactProblem().empty() || exactFontProblemShown_) return;
  exactFontProblemShown_ = true;
  ShowError(QStringLiteral("Exact Match cannot read with this font.\n%1").arg(ExactFontProblem()));
}

void frmMain::mnuwhole_Click() {
  if (!main_->HasPicture()) return;
  const ColorOrder order = mnurev_->isChecked() ? ColorOrder::Reversed : ColorOrder::Normal;
  lastReading_ = reading_.ReadWhole(*main_, reading::Engine::Exact, order);
  main_->update();
  if (lastReading_.status == reading::ReadStatus::Read) {
    text_->SetText(lastReading_.text);
    FinishReading();
    return;
  }
  if (reading_.ClassicSession().Font().IsLoaded()) text_->SetText(std::u16string());
  ShowExactFontProblemOnce();
}

}  // namespace vireon
