#pragma once

#include <QMainWindow>
#include <QString>

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "capture/selection_rectangle.h"
#include "font/packed_font_list.h"
#include "reading/reading_service.h"
#include "workbench/core/auto_optimize.h"
#include "workbench/core/font_location.h"
#include "workbench/core/recent_files.h"
#include "workbench/core/settings_menus.h"
#include "workbench/core/settings_store.h"
#include "workbench/window/font_strip.h"
#include "workbench/window/picture_box.h"
#include "workbench/window/unicode_text_box.h"
#include "workbench/window/window_settings.h"

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QMenu;
class QScrollArea;

namespace vireon {

class Dialogs;
class ReadingServer;
class ScrolledPicture;

// The main window: the screenshot area with its selection lines, the font strip that
// previews every glyph, the text box the readings go to, the two hints and the menus. It
// owns the reading service and the reading choices (settings and last corner) for the life
// of the program.
// The slots are public so the capture commands and the tests can call them as a menu
// choice would.
//
// The dialogs and the settings store are the caller's and must outlive the window.
class MainWindow : public QMainWindow, public SettingsHost {
  Q_OBJECT

 public:
  // Size of the client area below the menu bar at the start; the window may be resized
  // from there, the screenshot area growing with it.
  static constexpr int kClientWidth = 536;
  static constexpr int kClientHeight = 518;

  MainWindow(Dialogs& dialogs, SettingsStore& settings, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Controls.
  PictureBox& screenshotArea() { return *screenshotArea_; }
  FontStrip& fontStrip() { return *fontStrip_; }
  UnicodeTextBox& textBox() { return *textBox_; }
  // The two picture areas with their scroll bars.
  ScrolledPicture& screenshotView() { return *screenshotView_; }
  QScrollArea& fontStripView() { return *fontStripView_; }
  // The status bar's parts: the font, the picture and the last reading.
  QLabel& fontStatus() { return *fontStatus_; }
  QLabel& pictureStatus() { return *pictureStatus_; }
  QLabel& readingStatus() { return *readingStatus_; }
  // File > Recent Fonts and Recent Pictures.
  QMenu& recentFontsMenu() { return *recentFontsMenu_; }
  QMenu& recentPicturesMenu() { return *recentPicturesMenu_; }
  // "Screenshot will be shown here", on the screenshot area until a picture comes.
  QLabel& screenshotHint() { return *screenshotHint_; }
  // "Load NFTR!", on the font strip until a font is loaded.
  QLabel& fontHint() { return *fontHint_; }
  SelectionLine& selectionLine(int index) { return selection_.Line(index); }
  SelectionRectangle& selection() { return selection_; }
  // Call after writing the lines directly, so the screenshot area shows them.
  void refreshSelection();

  // Menu items.
  QAction& loadScreenshotAction() { return *loadScreenshotAction_; }
  QAction& loadFontAction() { return *loadFontAction_; }
  QAction& exitAction() { return *exitAction_; }
  QAction& captureScreenAction() { return *captureScreenAction_; }
  QAction& captureAgainAction() { return *captureAgainAction_; }
  QAction& exactMatchAction() { return *exactMatchAction_; }
  QAction& readWholeScreenAction() { return *readWholeScreenAction_; }
  QAction& copyReadingsAction() { return *copyReadingsAction_; }
  QAction& joinLinesAction() { return *joinLinesAction_; }
  QAction& sendReadingsAction() { return *sendReadingsAction_; }
  QAction& openReadingPageAction() { return *openReadingPageAction_; }
  // Blank columns between two characters, "&1".."&5".
  QAction& thicknessAction(int thickness);
  // Color gap 0..3: "&None", "&Small", "&Medium", "&Large".
  QAction& colorGapAction(int gap);
  // Color count setting 0..9, captioned "&1".."1&0": how many of the lowest colour values
  // count as ink, less one.
  QAction& colorCountAction(int count);
  QAction& reversedColorsAction() { return *reversedColorsAction_; }
  // The "Auto Optimize..." submenu itself, and its three accuracies.
  QAction& autoOptimizeMenuAction() { return *autoOptimizeMenuAction_; }
  QAction& autoOptimizeAction(Accuracy accuracy);
  QAction& aboutAction() { return *aboutAction_; }

  // The settings and the last corner every reading takes with it.
  ReadingChoices& choices() { return choices_; }
  reading::ReadingService& readingService() { return reading_; }
  SettingsMenus& settingsMenus() { return menus_; }
  Dialogs& dialogs() { return dialogs_; }
  SettingsStore& settingsStore() { return settings_; }
  WindowSettings& windowSettings() { return windowSettings_; }

  // The startup sequence: initial settings, the last font, the stored settings through
  // their menu handlers, the reversed check mark, then the caption, "&Exact Match" and the
  // reading aids. Call once, before the window is shown.
  void restoreSettings();

  // "&Capture Screen" and "Capture &Again" live in the capture module, which plugs them
  // in here so this library does not depend on it. Without a command the items do
  // nothing; "Capture &Again" stays unavailable until the command's owner enables it,
  // after the first capture.
  void setCaptureCommand(std::function<void(MainWindow&)> command) { captureCommand_ = std::move(command); }
  void setCaptureAgainCommand(std::function<void(MainWindow&)> command) { captureAgainCommand_ = std::move(command); }

  // One line in the status bar for a while, for what the user should know but need not
  // answer (a system-wide key that cannot be had, say).
  void showNotice(const QString& text);

  // The server while "&Send Readings" is checked, else null.
  const ReadingServer* readingServer() const { return server_.get(); }

  // The About box text, lines separated by single carriage returns.
  static QString aboutText();

  // Reads the font at `path` and returns whether it was read; on failure it has shown why
  // and the previous font, strip, hint and stored path stay. A font the user chose goes to
  // the top of File > Recent Fonts; the one restored at the start leaves the list as it is.
  // `path` may name a font inside a ROM image or archive as the font key keeps it
  // ("game.nds:/data/font/talk.NFTR"). A ROM image, archive or compressed file the user
  // chose that holds one font opens it; one of several fonts asks which through
  // Dialogs::AskFont (a cancel loads nothing and says nothing) and keeps the choice as
  // "FILE:/INNER/PATH".
  enum class FontOrigin { Chosen, Restored };
  bool loadFontFile(const QString& path, FontOrigin origin = FontOrigin::Chosen);
  // Shows the picture at `path`, as "&Load Screen Shot" does once a file is chosen, and
  // returns whether it was read; on failure it has shown why and the picture shown stays.
  // A new picture takes the selection, the text and the marks of the one before away.
  bool loadPictureFile(const QString& path);
  // Loads dropped files: fonts (by their "RTFN" tag, and ROM images, archives and
  // compressed files that hold fonts) first, then the pictures; with a font, several
  // pictures are each read whole and their texts listed one after another.
  void openFiles(const QStringList& paths);
  // Loads the font of the settings file, when that file (the ROM image, for a font inside
  // one) can still be opened.
  void restoreLastFont();
  static bool fileExists(const QString& path);
  void drawFontStrip();
  // Whether the exact engine has the loaded font: not when no font was loaded or the
  // format-true decoder refused the file. Then exactFontProblem() holds the decoder's
  // message (empty when no font was loaded).
  bool hasExactFont() const { return reading_.HasFont(reading::Engine::Exact); }
  QString exactFontProblem() const {
    return QString::fromStdString(reading_.FontProblem(reading::Engine::Exact));
  }
  // What the last reading read and marked.
  const reading::Reading& lastReading() const { return lastReading_; }
  // Whether the last reading asked for was "Read &Whole Screen" rather than a selection:
  // "Capture &Again" then reads its capture whole.
  bool lastReadingWasWhole() const { return lastReadingWasWhole_; }

  // What the settings handlers need of the window.
  void SetMenuChecked(MenuGroup group, int index, bool checked) override;
  bool IsReversedChecked() const override;
  void SetReversedChecked(bool checked) override;
  // A reading of the rectangle from the selection's anchor to (cornerX, cornerY).
  void RunRecognition(float cornerX, float cornerY) override;

 public slots:
  // The selection in the screenshot area: a press sets the anchor, a drag with the left
  // button alone moves the far corner (`buttons` holds every button held, see
  // MouseButtonBit), and the release reads the rectangle between the anchor and (x, y).
  void startSelection(float x, float y);
  void dragSelection(int buttons, float x, float y);
  void readSelection(float x, float y);

  // File menu.
  void loadScreenshot();
  void loadFont();
  void quit();

  // Tools menu.
  void captureScreen();
  void captureAgain();
  // "&Exact Match": toggles the check mark, repeats the last reading with the engine it
  // now selects, then writes "Enabled" of section "Exact". While it is checked every
  // reading uses the exact engine and "Auto Optimize...", a search over the classic
  // settings, is unavailable.
  void toggleExactMatch();
  // "Read &Whole Screen" (Ctrl+W): reads the whole loaded picture with the exact engine,
  // which finds the handheld screens in it (a desktop or an emulator's window) and the
  // blocks of text on them itself, frames each screen found and each block read, and
  // marks what it read; no drag is needed and the selection stays as it was.
  void readWholeScreen();
  // "Copy &Readings" and "&Join Lines": toggle the check mark and write it to the
  // settings file. The next reading follows the new state; the text shown stays.
  void toggleCopyReadings();
  void toggleJoinLines();
  // "&Send Readings": toggles serving every reading to reading-aid pages over WebSocket
  // on the loopback address and the port of the settings file. A port that cannot be
  // used is reported and leaves the item unchecked.
  void toggleSendReadings();
  // "Open Reading &Page": checks "&Send Readings" when it is not, then opens Vireon's
  // reading page, served on the same port, in the default browser.
  void openReadingPage();

  // Settings menu: move the check mark, store the value, repeat the last reading, write
  // the key.
  void setThickness(int thickness);
  void setColorGap(int gap);
  void setColorCount(int count);
  void toggleReversedColors();
  // "Auto Optimize...": searches the settings on the current selection with its progress
  // window and questions; returns when it ends. Does nothing while "&Exact Match" is
  // checked.
  void autoOptimize(Accuracy accuracy);

  // Help menu.
  void showAbout();

 protected:
  void showEvent(QShowEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void createControls();
  void createActions();
  void createReadingActions(QMenu* tools);
  // Makes what is available follow the check marks.
  void updateActions();
  // A click on a checkable item has already moved its check mark; these put it back so
  // the toggle makes the one change itself, as it does when called directly.
  void reversedColorsTriggered();
  void exactMatchTriggered();
  void showError(const QString& text);
  // The font of `file` to open among `fonts`: the only one, or the one the user picks in
  // the font chooser; nothing when the user cancels or none can be read (said).
  std::optional<FontLocation> chooseFont(const std::string& file, const PackedFontList& fonts);
  // Opens the font at `location` for both engines; see loadFontFile.
  bool openFont(const FontLocation& location, FontOrigin origin);
  void restoreExactMatch();
  void restoreReadingActions();
  // Says once per loaded font why `engine` cannot read with it.
  void showFontProblemOnce(reading::Engine engine);
  // What follows every reading that was made: the lines joined, the text copied.
  // Auto Optimize's trials are not readings of their own; its final text is one.
  void finishReading();
  // Starts the server on the stored port; on failure says why and returns false.
  bool startSending();
  // A reading's text and marks into the text box and the screenshot area, with the status
  // bar's account of it.
  void showReading(std::chrono::milliseconds took);
  void createStatusBar();
  void updateFontStatus();
  void updatePictureStatus();
  void createRecentMenus(QMenu* fileMenu);
  void updateRecentMenus();
  // Back to the state of a window without a picture: no selection, text or marks.
  void forgetReading();

  Dialogs& dialogs_;
  SettingsStore& settings_;
  WindowSettings windowSettings_{settings_};
  reading::ReadingService reading_;
  reading::Reading lastReading_;
  bool lastReadingWasWhole_ = false;
  ReadingChoices choices_;
  SettingsMenus menus_{choices_, *this, settings_};
  SelectionRectangle selection_{kScreenshotAreaRules};
  bool centred_ = false;

  ScrolledPicture* screenshotView_ = nullptr;
  QScrollArea* fontStripView_ = nullptr;
  QLabel* fontStatus_ = nullptr;
  QLabel* pictureStatus_ = nullptr;
  QLabel* readingStatus_ = nullptr;
  QMenu* recentFontsMenu_ = nullptr;
  QMenu* recentPicturesMenu_ = nullptr;
  RecentFiles recentFonts_{settings_, RecentKind::Font};
  RecentFiles recentPictures_{settings_, RecentKind::Picture};
  // The last reading's text as read, before Join Lines, so the toggle can show either.
  std::u16string readingText_;
  PictureBox* screenshotArea_ = nullptr;
  FontStrip* fontStrip_ = nullptr;
  UnicodeTextBox* textBox_ = nullptr;
  QLabel* screenshotHint_ = nullptr;
  QLabel* fontHint_ = nullptr;

  QAction* loadScreenshotAction_ = nullptr;
  QAction* loadFontAction_ = nullptr;
  QAction* exitAction_ = nullptr;
  QAction* captureScreenAction_ = nullptr;
  QAction* captureAgainAction_ = nullptr;
  QAction* exactMatchAction_ = nullptr;
  QAction* readWholeScreenAction_ = nullptr;
  QAction* copyReadingsAction_ = nullptr;
  QAction* joinLinesAction_ = nullptr;
  QAction* sendReadingsAction_ = nullptr;
  QAction* openReadingPageAction_ = nullptr;
  std::array<QAction*, 6> thicknessActions_{};  // position 0 unused
  std::array<QAction*, 4> colorGapActions_{};
  std::array<QAction*, 10> colorCountActions_{};
  QAction* reversedColorsAction_ = nullptr;
  QAction* autoOptimizeMenuAction_ = nullptr;
  std::array<QAction*, 4> autoOptimizeActions_{};  // by accuracy; position 0 unused
  QAction* aboutAction_ = nullptr;

  std::function<void(MainWindow&)> captureCommand_;
  std::function<void(MainWindow&)> captureAgainCommand_;
  bool optimizing_ = false;
  std::unique_ptr<ReadingServer> server_;

  // The problem is shown once per loaded font, at the first exact reading that lacks it.
  bool exactFontProblemShown_ = false;
  bool classicFontProblemShown_ = false;
};

}  // namespace vireon
