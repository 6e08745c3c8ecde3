// The main window's event handlers: selection, recognition run, file and help menus,
// settings menus.

#include <QAction>
#include <QApplication>
#include <QLabel>

#include "workbench/window/application_info.h"
#include "workbench/core/auto_optimize.h"
#include "workbench/window/dialogs.h"
#include "workbench/window/frm_main.h"
#include "workbench/window/mod_common_dialog.h"
#include "workbench/window/optimize_dialogs.h"
#include "workbench/window/picture_conversion.h"
#include "workbench/window/reading_settings.h"

namespace vireon {

void frmMain::main_MouseDown(int /*button*/, int /*shift*/, float x, float y) {
  selection_.Press(x, y);
  main_->update();
}

void frmMain::main_MouseMove(int button, int /*shift*/, float x, float y) {
  if (selection_.Drag(button, x, y, main_->ScaleWidth(), main_->ScaleHeight())) main_->update();
}

void frmMain::main_MouseUp(int /*button*/, int /*shift*/, float x, float y) {
  // The lines turn dotted as soon as a run starts, even one that stops for want of a font.
  selection_.SetStyle(LineStyle::Dotted);
  main_->update();
  const reading::ReadRequest request{
      mnuexact_->isChecked() ? reading::Engine::Exact : reading::Engine::Classic,
      reading::SelectionDrag{selection_.AnchorX(), selection_.AnchorY(), x, y},
      mnurev_->isChecked() ? ColorOrder::Reversed : ColorOrder::Normal,
  };
  lastReading_ = reading_.Read(*main_, request);
  if (lastReading_.status == reading::ReadStatus::Read) {
    text_->SetText(lastReading_.text);
  } else if (request.engine == reading::Engine::Exact) {
    // With a font loaded, the text of an earlier reading goes with its marks: left alone
    // it would look like the answer for this selection.
    if (reading_.ClassicSession().Font().IsLoaded()) text_->SetText(std::u16string());
    ShowExactFontProblemOnce();
  }
  if (lastReading_.status == reading::ReadStatus::Read && !optimizing_) FinishReading();
}

void frmMain::mnuload_Click() {
  const QString path = dialogs_.AskOpenFileName(this, QString::fromLatin1(kScreenshotFilter),
                                                QStringLiteral("Open Screenshot"), StartFolder(kScreenshotFolderKey),
                                                modCommonDialog::kOpenExistingFile);
  if (path.isEmpty()) return;
  RememberFolder(kScreenshotFolderKey, path);
  Result<Picture> picture = LoadPictureFile(path);
  if (!picture) {
    ShowError(QString::fromStdString(picture.error()));
    return;
  }
  main_->SetPicture(std::move(picture).value());
  lbl_[0]->hide();
}

void frmMain::mnuexit_Click() {
  // Every setting was written when it changed; nothing is left to save.
  QApplication::quit();
}

void frmMain::mnucapture_Click() {
  if (captureCommand_) captureCommand_(*this);
}

void frmMain::mnuagain_Click() {
  if (captureAgainCommand_ && mnuagain_->isEnabled()) captureAgainCommand_(*this);
}

void frmMain::mnuopt_Click(int index) {
  if (index < static_cast<int>(Accuracy::High) || index > static_cast<int>(Accuracy::Low)) return;
  // Every trial would read the same exact text whatever the settings.
  if (mnuexact_->isChecked()) return;
  WindowOptimizeDialogs progress(*this, dialogs_);
  optimizing_ = true;
  RunAutoOptimize(menus_, *text_, progress, static_cast<Accuracy>(index), selection_.AnchorX(), selection_.AnchorY());
  optimizing_ = false;
  if (State().Font().IsLoaded()) FinishReading();
}

void frmMain::mnuthc_Click(int index) { menus_.mnuthc_Click(index); }
void frmMain::mnucolgap_Click(int index) { menus_.mnucolgap_Click(index); }
void frmMain::mnuclrs_Click(int index) { menus_.mnuclrs_Click(index); }
void frmMain::mnurev_Click() { menus_.mnurev_Click(); }

void frmMain::AfterReversedToggled() {
  // A click on the menu item has already moved the check mark; put it back so the handler
  // makes the one toggle itself, as it does when called directly.
  mnurev_->setChecked(!mnurev_->isChecked());
  menus_.mnurev_Click();
}

void frmMain::SetMenuChecked(MenuGroup group, int index, bool checked) {
  switch (group) {
    case MenuGroup::Thickness: mnuthc(index).setChecked(checked); break;
    case MenuGroup::ColorGap: mnucolgap(index).setChecked(checked); break;
    case MenuGroup::ColorCount: mnuclrs(index).setChecked(checked); break;
  }
}

bool frmMain::IsReversedChecked() const { return mnurev_->isChecked(); }
void frmMain::SetReversedChecked(bool checked) { mnurev_->setChecked(checked); }

void frmMain::RunRecognition(float cornerX, float cornerY) { main_MouseUp(0, 0, cornerX, cornerY); }

QString frmMain::AboutText() {
  const QStringList lines{
      QStringLiteral("Written by the Vireon developers"),
      QStringLiteral("Tested by its testers"),
      QString(),
      QStringLiteral("All Your Base Are Belong To Us!"),
      QString(),
      QString::fromStdString(VersionText(kApplication)),
  };
  return lines.join(QLatin1Char('\r'));
}

void frmMain::mnuabout_Click() {
  dialogs_.ShowMessage(this, AboutText(), MessageIcon::Information, MessageButtons::Ok);
}

void frmMain::ShowError(const QString& text) {
  dialogs_.ShowMessage(this, text, MessageIcon::Error, MessageButtons::Ok);
}

}  // namespace vireon
