// "&Exact Match": the exact engine in the main window, its font and its setting.

#include <QAction>
#include <QFile>

#include "workbench/window/exact_match.h"
#include "workbench/window/frm_main.h"
#include "recognition/classic/recognition_run.h"

namespace vireon {

void frmMain::mnuexact_Click() {
  mnuexact_->setChecked(!mnuexact_->isChecked());
  // A search over the classic settings means nothing while runs ignore them.
  mnuop_->setEnabled(!mnuexact_->isChecked());
  RunRecognition(state_.lastCornerX, state_.lastCornerY);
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

void frmMain::PrepareExactFont(const QString& path) {
  Result<exact::ExactFontIndex> font = LoadExactFont(QFile::encodeName(path).toStdString());
  exactFontProblemShown_ = false;
  if (!font) {
    // The classic engine keeps its font; the exact engine has none until a font that the
    // format-true decoder takes is loaded.
    exactFont_.reset();
    exactFontProblem_ = QString::fromStdString(font.error());
    return;
  }
  exactFont_ = std::make_unique<exact::ExactFontIndex>(std::move(font).value());
  exactFontProblem_.clear();
}

bool frmMain::RunExactRecognition(float x, float y) {
  // Marks of earlier runs would be read as picture.
  main_->Clear();
  const ClassicRect rect =
      NormaliseRectangle(selection_.AnchorX(), selection_.AnchorY(), x, y, main_->ScaleWidth(), main_->ScaleHeight());
  if (!exactFont_) {
    // Without any font this stops as silently as the classic run. A font the classic
    // reader took but the decoder refused is said once, or the user would only see
    // nothing being read. With a font loaded, the text of an earlier reading goes with its
    // marks: left alone it would look like the answer for this selection.
    if (state_.font.IsLoaded()) text_->SetText(std::u16string());
    if (!exactFontProblem_.isEmpty() && !exactFontProblemShown_) {
      exactFontProblemShown_ = true;
      ShowError(QStringLiteral("Exact Match cannot read with this font.\n%1").arg(exactFontProblem_));
    }
    return false;
  }
  text_->SetText(ReadAndMarkExact(*exactFont_, *main_, rect).text);
  state_.lastCornerX = x;
  state_.lastCornerY = y;
  return true;
}

}  // namespace vireon
