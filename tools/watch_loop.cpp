#include "tools/watch_loop.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <array>
#include <atomic>
#include <charconv>
#include <csignal>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/qt/picture_files.h"
#include "platform/qt/reading_server.h"
#include "tools/ocr_output.h"
#include "workbench/core/reading_text.h"

namespace vireon::ocr {
namespace {

constexpr std::size_t kAreaParts = 4;
constexpr std::string_view kProgram = "vireon-ocr: ";
// How often the loop looks whether Ctrl+C was pressed.
constexpr int kInterruptCheckMilliseconds = 50;

constexpr const char* kWaylandProblem =
    "--watch cannot read the screen: this is a Wayland session, which does not let programs read the screen. "
    "Run the game and vireon-ocr in an X11 session.";
constexpr const char* kNoDisplayProblem =
    "--watch cannot read the screen: there is no X11 display (DISPLAY is not set).";

std::atomic<bool> interrupted{false};

void NoteInterrupt(int /*signal*/) { interrupted = true; }

std::optional<int> WholeNumber(std::string_view text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// The lines of a reading, without their breaks; trailing empty lines are none.
std::vector<std::u16string> Lines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  std::u16string line;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char16_t unit = text[at];
    if (unit != u'\r' && unit != u'\n') {
      line += unit;
      continue;
    }
    if (unit == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n') ++at;
    lines.push_back(std::exchange(line, std::u16string()));
  }
  if (!line.empty()) lines.push_back(line);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// Why the screen cannot be read here, before Qt is started: a platform plugin that cannot
// connect ends the program instead of failing.
std::optional<std::string> SessionProblem() {
  if (qgetenv("XDG_SESSION_TYPE") == "wayland") return kWaylandProblem;
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    return qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? kNoDisplayProblem : kWaylandProblem;
  }
  return std::nullopt;
}

// The watch itself, on a running QGuiApplication.
class Watcher {
 public:
  Watcher(const OcrOptions& options, const ReadPicture& read, QScreen& screen, std::ostream& out, std::ostream& err)
      : options_(options),
        watch_(options.watch),
        area_(options.watch.area.value_or(WatchArea{})),
        read_(read),
        screen_(screen),
        out_(out),
        err_(err),
        settled_(options.watch.settle) {}

  std::optional<std::string> StartServer() {
    if (!watch_.websocketPort) return std::nullopt;
    const Result<QHostAddress> address = ListenAddressFromText(QString::fromStdString(watch_.listenAddress));
    if (!address) return "--listen: " + address.error();
    server_ = std::make_unique<ReadingServer>();
    const Result<std::uint16_t> port = server_->Listen(address.value(), *watch_.websocketPort);
    if (!port) return port.error();
    return std::nullopt;
  }

  // Reads once; a screen that can no longer be read ends the watch with status 1.
  void Tick() {
    const QPixmap grabbed = screen_.grabWindow(0, area_.left, area_.top, area_.width, area_.height);
    if (grabbed.isNull()) {
      err_ << kProgram << "--watch cannot read the screen any more\n";
      QCoreApplication::exit(1);
      return;
    }
    const std::u16string text = read_(PictureFromImage(grabbed.toImage()));
    const std::optional<std::u16string> settled = settled_.Feed(text, SettledText::Clock::now());
    if (!settled) return;
    Give(options_.joining == LineJoining::Joined ? JoinLines(*settled) : PlainReadingText(*settled));
  }

 private:
  void Give(const std::u16string& plain) {
    const std::string time = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
    out_ << WatchLine(plain, options_.format, time);
    out_.flush();
    if (watch_.clipboard == ClipboardUse::CopyEachText) {
      QGuiApplication::clipboard()->setText(QString::fromStdU16String(plain));
    }
    if (server_) server_->Send(QString::fromStdU16String(plain));
  }

  const OcrOptions& options_;
  const WatchOptions& watch_;
  WatchArea area_;
  const ReadPicture& read_;
  QScreen& screen_;
  std::ostream& out_;
  std::ostream& err_;
  SettledText settled_;
  std::unique_ptr<ReadingServer> server_;
};

}  // namespace

Result<WatchArea> WatchAreaFromText(std::string_view text) {
  const std::string quoted = "\"" + std::string(text) + "\": ";
  std::array<int, kAreaParts> parts{};
  std::size_t found = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    const std::optional<int> number = WholeNumber(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (!number || found == kAreaParts) {
      return Result<WatchArea>::Failure(quoted + "give the area as X,Y,WIDTH,HEIGHT in whole pixels");
    }
    parts[found++] = *number;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (found != kAreaParts) return Result<WatchArea>::Failure(quoted + "give the area as X,Y,WIDTH,HEIGHT in whole pixels");
  const WatchArea area{parts[0], parts[1], parts[2], parts[3]};
  if (area.width < 1 || area.height < 1) {
    return Result<WatchArea>::Failure(quoted + "the width and the height must be at least 1");
  }
  return area;
}

std::optional<std::string> AreaOffScreenProblem(const WatchArea& area, int screenWidth, int screenHeight) {
  // Compared in 64 bits: left + width can pass the range of int.
  const bool inside = area.left >= 0 && area.top >= 0 &&
                      std::int64_t{area.left} + area.width <= screenWidth &&
                      std::int64_t{area.top} + area.height <= screenHeight;
  if (inside) return std::nullopt;
  return "the area " + std::to_string(area.left) + "," + std::to_string(area.top) + "," + std::to_string(area.width) +
         "," + std::to_string(area.height) + " does not lie on the screen, which is " + std::to_string(screenWidth) +
         " x " + std::to_string(screenHeight) + " pixels";
}

std::optional<std::u16string> SettledText::Feed(const std::u16string& text, Clock::time_point now) {
  if (!candidate_ || *candidate_ != text) {
    candidate_ = text;
    since_ = now;
    decided_ = false;
    return std::nullopt;
  }
  if (decided_ || now - since_ < settle_) return std::nullopt;
  decided_ = true;
  const std::u16string previous = std::exchange(lastSettled_, text);
  if (text.empty() || text == previous) return std::nullopt;
  const std::vector<std::u16string> before = Lines(previous);
  const std::vector<std::u16string> after = Lines(text);
  const bool addsLines =
      !before.empty() && after.size() > before.size() && std::equal(before.begin(), before.end(), after.begin());
  std::u16string given;
  for (std::size_t index = addsLines ? before.size() : 0; index < after.size(); ++index) {
    if (!given.empty()) given += u"\r\n";
    given += after[index];
  }
  return given;
}

std::string WatchLine(std::u16string_view plainText, OutputFormat format, std::string_view utcTime) {
  if (format == OutputFormat::JsonLines) {
    return "{\"time\":\"" + std::string(utcTime) + "\",\"text\":" + JsonString(plainText) + "}\n";
  }
  return PlainText(plainText) + "\n";
}

int RunWatch(const OcrOptions& options, const ReadPicture& read, std::ostream& out, std::ostream& err) {
  if (const std::optional<std::string> problem = SessionProblem()) {
    err << kProgram << *problem << '\n';
    return 1;
  }
  // Screen pixels are read one for one, as the window reads them.
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  // Should the X server not answer, the offscreen platform takes over and the check
  // below reports it instead of Qt ending the program.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb;offscreen");
  int argumentCount = 1;
  char programName[] = "vireon-ocr";
  char* arguments[] = {programName, nullptr};
  QGuiApplication application(argumentCount, arguments);
  QScreen* screen = QGuiApplication::primaryScreen();
  if (QGuiApplication::platformName() != QStringLiteral("xcb") || screen == nullptr) {
    err << kProgram << "--watch cannot read the screen: no X11 display could be opened at \""
        << qgetenv("DISPLAY").toStdString() << "\"\n";
    return 1;
  }
  const QRect geometry = screen->geometry();
  if (const auto problem = AreaOffScreenProblem(options.watch.area.value_or(WatchArea{}), geometry.width(), geometry.height())) {
    err << kProgram << "--watch: " << *problem << '\n';
    return 1;
  }
  Watcher watcher(options, read, *screen, out, err);
  if (const auto problem = watcher.StartServer()) {
    err << kProgram << *problem << '\n';
    return 1;
  }

  interrupted = false;
  struct sigaction action {};
  action.sa_handler = NoteInterrupt;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  QTimer reading;
  reading.setInterval(static_cast<int>(options.watch.interval.count()));
  QObject::connect(&reading, &QTimer::timeout, [&watcher] { watcher.Tick(); });
  QTimer interruption;
  interruption.setInterval(kInterruptCheckMilliseconds);
  QObject::connect(&interruption, &QTimer::timeout, [] {
    if (interrupted) QCoreApplication::exit(0);
  });
  // The first reading at once, inside the loop, so a failure there can end it.
  QTimer::singleShot(0, [&watcher] { watcher.Tick(); });
  reading.start();
  interruption.start();
  return QGuiApplication::exec();
}

}  // namespace vireon::ocr
