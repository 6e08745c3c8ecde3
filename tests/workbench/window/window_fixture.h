#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "workbench/window/dialogs.h"
#include "workbench/window/main_window.h"
#include "workbench/core/ini_file.h"

namespace vireon::testing {

// Answers the window's questions from a script and records everything it asked.
class FakeDialogs final : public Dialogs {
 public:
  struct FileRequest {
    QWidget* owner;
    QStringList nameFilters;
    QString title;
    QString initialFolder;
  };
  struct Message {
    QString text;
    MessageIcon icon;
    MessageButtons buttons;
    bool progressShown;       // whether the owner's progress window was visible at that moment
    QString progressMessage;  // and the message it showed
  };

  // Paths handed out by the next file questions; the empty text stands for Cancel.
  std::deque<QString> fileAnswers;
  std::vector<FileRequest> fileRequests;
  std::vector<Message> messages;
  // Answers to the next Yes/No questions; No once they run out.
  std::deque<MessageAnswer> answers;
  // Pages the window asked the browser to open, and whether a browser starts.
  std::vector<QUrl> browsedPages;
  bool browserStarts = true;

  QString AskExistingFile(QWidget* owner, const QStringList& nameFilters, const QString& title,
                          const QString& initialFolder) override {
    fileRequests.push_back({owner, nameFilters, title, initialFolder});
    if (fileAnswers.empty()) return {};
    QString answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
  }

  MessageAnswer ShowMessage(QWidget* owner, const QString& text, MessageIcon icon, MessageButtons buttons) override {
    const QWidget* progress = owner != nullptr ? owner->findChild<QWidget*>(QStringLiteral("optimizeProgress")) : nullptr;
    const QLabel* label = progress != nullptr ? progress->findChild<QLabel*>(QStringLiteral("message")) : nullptr;
    messages.push_back({text, icon, buttons, progress != nullptr && progress->isVisible(),
                        label != nullptr ? label->text() : QString()});
    if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
    if (answers.empty()) return MessageAnswer::No;
    const MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }

  bool OpenInBrowser(const QUrl& url) override {
    browsedPages.push_back(url);
    return browserStarts;
  }

  // How the font chooser is answered: Open on an offer, "Find the font" and then Open on
  // what it selected (Cancel when it found nothing), or Cancel.
  struct FontAnswer {
    enum class Kind { Open, FindTheFont, Cancel } kind = Kind::Cancel;
    std::size_t position = 0;
  };
  static FontAnswer OpenFont(std::size_t position) { return {FontAnswer::Kind::Open, position}; }
  static FontAnswer FindTheFont() { return {FontAnswer::Kind::FindTheFont, 0}; }
  // What the chooser was shown, and what "Find the font" found when it was asked.
  struct FontQuestion {
    QString file;
    std::vector<FontOffer> offers;
    bool canFind = false;
    std::optional<std::size_t> found;
  };
  // Answers to the next font choices; Cancel once they run out.
  std::deque<FontAnswer> fontAnswers;
  std::vector<FontQuestion> fontQuestions;

  std::optional<std::size_t> AskFont(QWidget* /*owner*/, const FontChoiceRequest& request) override {
    fontQuestions.push_back({request.file, request.offers, static_cast<bool>(request.findFont), std::nullopt});
    if (fontAnswers.empty()) return std::nullopt;
    const FontAnswer answer = fontAnswers.front();
    fontAnswers.pop_front();
    if (answer.kind == FontAnswer::Kind::Open) return answer.position;
    if (answer.kind == FontAnswer::Kind::Cancel || !request.findFont) return std::nullopt;
    fontQuestions.back().found = request.findFont();
    return fontQuestions.back().found;
  }
};

// A settings store that records every write, in order, on top of the real file.
class RecordingSettings final : public SettingsStore {
 public:
  explicit RecordingSettings(const QString& folder) : file_(QFile::encodeName(folder).toStdString()) {}

  std::vector<std::pair<std::string, std::string>> writes;
  // Writes as "Key=value", in order; tests may add their own entries to see the order of
  // writes against other events.
  std::vector<std::string> events;

  std::string ReadIni(std::string_view section, std::string_view key) const override { return file_.ReadIni(section, key); }
  bool WriteIni(std::string_view section, std::string_view key, std::string_view value) override {
    writes.emplace_back(std::string(key), std::string(value));
    events.push_back(std::string(key) + "=" + std::string(value));
    return file_.WriteIni(section, key, value);
  }
  const IniFile& File() const { return file_; }

 private:
  IniFile file_;
};

// A main window that notes each recognition run a settings handler starts, with the state
// of the reversed check mark and of the font at that moment.
class ObservedWindow final : public MainWindow {
 public:
  ObservedWindow(Dialogs& dialogs, RecordingSettings& settings) : MainWindow(dialogs, settings), settings_(settings) {}

  void RunRecognition(float cornerX, float cornerY) override {
    settings_.events.push_back(std::string("run") + (IsReversedChecked() ? " reversed" : "") +
                               (readingService().ClassicFont().IsLoaded() ? " with font" : ""));
    MainWindow::RunRecognition(cornerX, cornerY);
  }

 private:
  RecordingSettings& settings_;
};

// A main window over a settings file in a fresh temporary folder.
struct WindowFixture {
  QTemporaryDir folder;
  FakeDialogs dialogs;
  RecordingSettings settings{folder.path()};
  ObservedWindow window{dialogs, settings};

  QString SettingsPath() const { return QDir(folder.path()).filePath(QStringLiteral("Vireon.ini")); }
  bool SettingsFileExists() const { return QFile::exists(SettingsPath()); }
  std::string Stored(std::string_view key) const { return settings.ReadIni(kGeneralSection, key); }
  QString FilePath(const QString& name) const { return QDir(folder.path()).filePath(name); }
};

// Writes a settings file with the given keys of section "General".
inline void WriteSettingsFile(const QString& folder, const std::map<std::string, std::string>& keys) {
  IniFile file(QFile::encodeName(folder).toStdString());
  for (const auto& [key, value] : keys) file.WriteIni(kGeneralSection, key, value);
}

// Sends one mouse event straight to `widget` with exactly the given buttons held.
inline void SendMouse(QWidget& widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const QPointF local(at);
  QMouseEvent event(type, local, widget.mapToGlobal(local), button, held, modifiers);
  QApplication::sendEvent(&widget, &event);
}

}  // namespace vireon::testing
