#pragma once

#include <QMainWindow>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <string_view>

#include "workbench/window/picture_box.h"
#include "capture/selection_rectangle.h"
#include "reading/reading_service.h"
#include "workbench/core/settings_menus.h"
#include "workbench/core/settings_store.h"
#include "workbench/window/unicode_text_box.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;

namespace vireon {

class Dialogs;
class ReadingServer;

// The main window: the screenshot area `main` with its selection lines, the font preview
// `dArea`, the output text box `text`, the two hint labels and the menu tree. It owns the
// reading service, and with it the session state, for the life of the program. Handlers keep the names of the events they
// serve so the other windows and the tests can call them directly.
//
// The dialogs and the settings store are the caller's and must outlive the window.
class frmMain : public QMainWindow, public SettingsHost {  // NOLINT(readability-identifier-naming)
  Q_OBJECT

 public:
  // Size of the client area below the menu bar.
  static constexpr int kClientWidth = 536;
  static constexpr int kClientHeight = 518;

  frmMain(Dialogs& dialogs, SettingsStore& settings, QWidget* parent = nullptr);
  ~frmMain() override;

  // Controls.
  PictureBox& main() { return *main_; }  // NOLINT(readability-identifier-naming)
  PictureBox& dArea() { return *dArea_; }
  UnicodeTextBox& text() { return *text_; }
  QLabel& lbl(int index);
  SelectionLine& cparea(int index) { return selection_.Line(index); }
  SelectionRectangle& Selection() { return selection_; }
  // Call after writing the lines directly, so the screenshot area shows them.
  void RefreshSelection();

  // Menu items, by the names of the menu tree.
  QAction& mnuload() { return *mnuload_; }
  QAction& mnunftr() { return *mnunftr_; }
  QAction& mnuexit() { return *mnuexit_; }
  QAction& mnucapture() { return *mnucapture_; }
  QAction& mnuexact() { return *mnuexact_; }
  QAction& mnuagain() { return *mnuagain_; }
  QAction& mnucopy() { return *mnucopy_; }
  QAction& mnujoin() { return *mnujoin_; }
  QAction& mnusend() { return *mnusend_; }
  QAction& mnuthc(int index);     // 1..5
  QAction& mnucolgap(int index);  // 0..3
  QAction& mnuclrs(int index);    // 0..9
  QAction& mnurev() { return *mnurev_; }
  QAction& mnuop() { return *mnuop_; }  // the "Auto Optimize..." submenu
  QAction& mnuopt(int index);  // 1..3
  QAction& mnuabout() { return *mnuabout_; }

  SessionState& State() { return reading_.ClassicSession(); }
  SettingsMenus& Menus() { return menus_; }
  Dialogs& UserDialogs() { return dialogs_; }
  SettingsStore& Settings() { return settings_; }

  // The startup sequence: initial settings, the last font, the stored settings through
  // their menu handlers, the reversed check mark, then the caption. Call once, before the
  // window is shown.
  void Form_Load();

  // Selection rectangle and recognition run.
  void main_MouseDown(int button, int shift, float x, float y);
  void main_MouseMove(int button, int shift, float x, float y);
  // The recognition run on the rectangle between the anchor and (x, y). Button and Shift
  // are not used.
  void main_MouseUp(int button, int shift, float x, float y);

  // File menu.
  void mnuload_Click();
  void mnunftr_Click();
  void mnuexit_Click();
  // "&Capture Screen": the command lives in the capture module, which plugs it in here so
  // this library does not depend on it. Without a command the item does nothing.
  void mnucapture_Click();
  void SetCaptureCommand(std::function<void(frmMain&)> command) { captureCommand_ = std::move(command); }
  // "Capture &Again" (Ctrl+R), plugged in the same way. The item stays unavailable until
  // the command's owner enables it, after the first capture.
  void mnuagain_Click();
  void SetCaptureAgainCommand(std::function<void(frmMain&)> command) { captureAgainCommand_ = std::move(command); }

  // "Copy &Readings" and "&Join Lines": toggle the check mark and write it to the
  // settings file. The next reading follows the new state; the text shown stays.
  void mnucopy_Click();
  void mnujoin_Click();
  // "&Send Readings": toggles serving every reading to reading-aid pages over WebSocket
  // on the loopback address and the port of the settings file. A port that cannot be
  // used is reported and leaves the item unchecked.
  void mnusend_Click();
  // The server while "&Send Readings" is checked, else null.
  const ReadingServer* Server() const { return server_.get(); }
  // "&Exact Match": toggles the check mark, repeats the last run with the engine it now
  // selects, then writes "Enabled" of section "Exact". While it is checked every run reads
  // with the exact engine and "Auto Optimize...", a search over the classic settings, is
  // unavailable.
  void mnuexact_Click();
  // "Read &Whole Screen" (Ctrl+W): reads the whole loaded picture with the exact engine,
  // which finds the blocks of text itself, and marks what it read; no drag is needed and
  // the selection stays as it was.
  void mnuwhole_Click();
  QAction& mnuwhole() { return *mnuwhole_; }

  // "Auto Optimize...", index 1 High, 2 Normal, 3 Low Accuracy: searches the settings on
  // the current selection with its progress window and questions; returns when it ends.
  // Does nothing while "&Exact Match" is checked.
  void mnuopt_Click(int index);

  // Settings menus: move the check mark, store the value, repeat the last run, write the key.
  void mnuthc_Click(int index);
  void mnucolgap_Click(int index);
  void mnuclrs_Click(int index);
  void mnurev_Click();

  // What the settings handlers need of the window.
  void SetMenuChecked(MenuGroup group, int index, bool checked) override;
  bool IsReversedChecked() const override;
  void SetReversedChecked(bool checked) override;
  void RunRecognition(float cornerX, float cornerY) override;

  void mnuabout_Click();
  // The About box text, lines separated by single carriage returns.
  static QString AboutText();

  // Font commands. LoadNftr returns whether the font was read; on failure it has shown why
  // and the previous font, preview, hint and stored path stay.
  bool LoadNftr(const QString& path);
  void RestoreLastFont();
  static bool FileExists(const QString& path);
  void DrawFontPreview();
  // The loaded font as the exact engine reads it: null when no font was loaded or the
  // format-true decoder refused the file the classic reader took. Then
  // ExactFontProblem() holds the decoder's message (empty when no font was loaded).
  const exact::ExactFontIndex* ExactFont() const { return reading_.ExactFont(); }
  QString ExactFontProblem() const { return QString::fromStdString(reading_.ExactProblem()); }
  // What the last recognition run read and marked.
  const reading::Reading& LastReading() const { return lastReading_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void CreateControls();
  void CreateMenus();
  void AfterReversedToggled();
  void AfterExactToggled();
  void ShowError(const QString& text);
  void RestoreExactMatch();
  // Says once per loaded font why the exact engine cannot read with it.
  void ShowExactFontProblemOnce();
  // What follows every reading that was made: the lines joined, the text copied.
  // Auto Optimize's trials are not readings of their own; its final text is one.
  void FinishReading();
  void CreateReadingItems(QMenu* tools);
  void RestoreReadingItems();
  // Starts the server on the stored port; on failure says why and returns false.
  bool StartSending();
  // The folder each file dialog starts in, and the one a chosen file lies in.
  QString StartFolder(std::string_view key) const;
  void RememberFolder(std::string_view key, const QString& chosenPath);

  Dialogs& dialogs_;
  SettingsStore& settings_;
  reading::ReadingService reading_;
  reading::Reading lastReading_;
  SettingsMenus menus_{reading_.ClassicSession(), *this, settings_};
  SelectionRectangle selection_{kScreenshotAreaRules};
  bool centred_ = false;

  PictureBox* main_ = nullptr;
  PictureBox* dArea_ = nullptr;
  UnicodeTextBox* text_ = nullptr;
  std::array<QLabel*, 2> lbl_{};

  QAction* mnuload_ = nullptr;
  QAction* mnunftr_ = nullptr;
  QAction* mnuexit_ = nullptr;
  QAction* mnucapture_ = nullptr;
  QAction* mnuexact_ = nullptr;
  QAction* mnuagain_ = nullptr;
  QAction* mnuwhole_ = nullptr;
  QAction* mnucopy_ = nullptr;
  QAction* mnujoin_ = nullptr;
  QAction* mnusend_ = nullptr;
  std::array<QAction*, 6> mnuthc_{};     // position 0 unused
  std::array<QAction*, 4> mnucolgap_{};
  std::array<QAction*, 10> mnuclrs_{};
  QAction* mnurev_ = nullptr;
  QAction* mnuop_ = nullptr;
  std::array<QAction*, 4> mnuopt_{};     // position 0 unused
  QAction* mnuabout_ = nullptr;

  std::function<void(frmMain&)> captureCommand_;
  std::function<void(frmMain&)> captureAgainCommand_;
  bool optimizing_ = false;
  std::unique_ptr<ReadingServer> server_;

  // The problem is shown once per loaded font, at the first exact run that lacks the font.
  bool exactFontProblemShown_ = false;
};

}  // namespace vireon
