#include "watch/qt/screen_watch.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>

#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "batch/font_picking.h"
#include "batch/picture_reading.h"
#include "capture/screen_grabber.h"
#include "platform/qt/reading_server.h"
#include "platform/result.h"
#include "reading/reading_font.h"
#include "watch/watch_lines.h"
#include "watch/settled_text.h"
#include "workbench/core/reading_text.h"

namespace vireon::ocr {
namespace {

constexpr std::string_view kNoScreen = "--watch cannot read the screen: ";

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// The Qt platform to start, or why no screen can be read before trying one.
struct PlatformChoice {
  std::string requested;  // as the user's setting names it; "xcb" when none does
  std::string platforms;  // what Qt is told to try, in order
  std::string problem;    // empty: start Qt
};

// Other programs' windows can be read on X11 only: Wayland keeps each program to its own.
PlatformChoice ChoosePlatform() {
  PlatformChoice choice;
  choice.requested = Environment("QT_QPA_PLATFORM");
  if (choice.requested.empty()) {
    if (Environment("XDG_SESSION_TYPE") == "wayland" || !Environment("WAYLAND_DISPLAY").empty()) {
      choice.problem = std::string(kNoScreen) + "a Wayland session does not let programs read it; it needs an X11 session";
      return choice;
    }
    if (Environment("DISPLAY").empty()) {
      choice.problem = std::string(kNoScreen) + "there is no X11 display (DISPLAY is not set)";
      return choice;
    }
    choice.requested = "xcb";
  }
  // Qt gives up on the whole program when its X11 platform finds no display to connect
  // to; the offscreen platform behind it keeps the program alive to say so itself.
  choice.platforms = choice.requested;
  if (choice.platforms.find("offscreen") == std::string::npos) choice.platforms += ";offscreen";
  return choice;
}

// Why the platform Qt started cannot read the screen, if it cannot.
std::optional<std::string> PlatformProblem(const std::string& requested) {
  if (QGuiApplication::platformName() == QStringLiteral("xcb")) return std::nullopt;
  if (requested.rfind("xcb", 0) == 0) {
    const std::string display = Environment("DISPLAY");
    if (display.empty()) return std::string(kNoScreen) + "there is no X11 display (DISPLAY is not set)";
    return std::string(kNoScreen) + "the X11 display \"" + display + "\" cannot be reached";
  }
  return std::string(kNoScreen) + "it reads X11 screens only, and QT_QPA_PLATFORM asks for \"" + requested + "\"";
}

// Qt's own warnings while its platform starts (a display it cannot reach) would repeat
// what the run says in one line.
void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// The write end of the pipe that turns SIGINT and SIGTERM into an event of the loop: a
// signal handler may do no more than write to it.
int stopWriteEnd = -1;

void OnStopSignal(int) {
  const char byte = 0;
  [[maybe_unused]] const ssize_t written = write(stopWriteEnd, &byte, 1);
}

// SIGINT and SIGTERM end the loop for as long as this lives; the earlier handling comes
// back afterwards.
class StopSignals {
 public:
  StopSignals() {
    if (pipe2(ends_.data(), O_CLOEXEC | O_NONBLOCK) != 0) return;
    stopWriteEnd = ends_[1];
    struct sigaction action{};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previousInt_);
    sigaction(SIGTERM, &action, &previousTerm_);
  }
  ~StopSignals() {
    if (ends_[0] < 0) return;
    sigaction(SIGINT, &previousInt_, nullptr);
    sigaction(SIGTERM, &previousTerm_, nullptr);
    stopWriteEnd = -1;
    close(ends_[0]);
    close(ends_[1]);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  bool ok() const { return ends_[0] >= 0; }
  int ReadEnd() const { return ends_[0]; }

 private:
  std::array<int, 2> ends_{-1, -1};
  struct sigaction previousInt_{};
  struct sigaction previousTerm_{};
};

std::string AreaText(const PixelRect& area) {
  return std::to_string(area.left) + "," + std::to_string(area.top) + "," + std::to_string(area.Width()) + "," +
         std::to_string(area.Height());
}

// Starts serving readings when asked; fails with the message naming the address or port.
Result<std::unique_ptr<ReadingServer>> StartServer(const WatchOptions& watch) {
  using Started = Result<std::unique_ptr<ReadingServer>>;
  if (!watch.websocketPort) return std::unique_ptr<ReadingServer>();
  QHostAddress address(QHostAddress::LocalHost);
  if (!watch.listenAddress.empty()) {
    const Result<QHostAddress> given = ListenAddressFromText(QString::fromStdString(watch.listenAddress));
    if (!given) return Started::Failure("--listen: " + given.error());
    address = given.value();
  }
  ReadingAccess access;
  for (const std::string& origin : watch.allowedOrigins) access.allowedOrigins << QString::fromStdString(origin);
  auto server = std::make_unique<ReadingServer>(access);
  const Result<std::uint16_t> listening = server->Listen(address, *watch.websocketPort);
  if (!listening) return Started::Failure(listening.error());
  return server;
}

std::string HostAndPort(const std::string& host, std::uint16_t port) {
  const bool bareIpv6 = host.find(':') != std::string::npos && host.front() != '[';
  return (bareIpv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::string ServedAt(const ReadingServer& server, const WatchOptions& watch) {
  const std::string host = watch.listenAddress.empty() ? std::string("127.0.0.1") : watch.listenAddress;
  return "ws://" + HostAndPort(host, server.Port());
}

// The reading page as this machine's browser reaches it: a server listening on every
// address answers on the loopback one too, and the page's origin then passes as its own.
std::string PageAddress(const ReadingServer& server, const WatchOptions& watch) {
  const QHostAddress listened(QString::fromStdString(watch.listenAddress));
  const bool everyAddress = listened == QHostAddress(QHostAddress::AnyIPv4) ||
                            listened == QHostAddress(QHostAddress::AnyIPv6) || listened == QHostAddress(QHostAddress::Any);
  const bool loopback = watch.listenAddress.empty() || watch.listenAddress == "localhost" || everyAddress;
  return "http://" + HostAndPort(loopback ? std::string("127.0.0.1") : watch.listenAddress, server.Port()) + "/";
}

}  // namespace

int RunWatch(const OcrOptions& options, std::ostream& out, std::ostream& err) {
  const PixelRect area = *options.watch.area;
  Result<std::vector<reading::ReadingFont>> fonts = OpenRunFonts(options, {}, err);
  if (!fonts) {
    err << kProgram << fonts.error() << '\n';
    return kExitInputFailed;
  }
  const PlatformChoice platform = ChoosePlatform();
  if (!platform.problem.empty()) {
    err << kProgram << platform.problem << '\n';
    return kExitInputFailed;
  }

  // Only this mode starts a GUI application: reading files needs no display and starts faster.
  std::string programName = "vireon-ocr";
  std::string platformFlag = "-platform";
  std::string platformName = platform.platforms;
  std::array<char*, 4> argv = {programName.data(), platformFlag.data(), platformName.data(), nullptr};
  int argc = 3;
  // The area is counted in the screen's own pixels, as screenshots and window tools count
  // them; Qt's scaling of a high-density screen would count larger pixels.
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  const QtMessageHandler previousHandler = qInstallMessageHandler(Quiet);
  QGuiApplication application(argc, argv.data());
  qInstallMessageHandler(previousHandler);
  if (const auto problem = PlatformProblem(platform.requested)) {
    err << kProgram << *problem << '\n';
    return kExitInputFailed;
  }
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect wanted(area.left, area.top, area.Width(), area.Height());
  if (screen == nullptr || !screen->virtualGeometry().contains(wanted)) {
    const QRect desktop = screen == nullptr ? QRect() : screen->virtualGeometry();
    err << kProgram << "--watch: the area " << AreaText(area) << " does not lie on the screen, which is "
        << desktop.width() << "x" << desktop.height() << " pixels\n";
    return kExitInputFailed;
  }

  Result<std::unique_ptr<ReadingServer>> server = StartServer(options.watch);
  if (!server) {
    err << kProgram << server.error() << '\n';
    return kExitInputFailed;
  }
  StopSignals stopSignals;
  if (!stopSignals.ok()) {
    err << kProgram << "cannot watch for Ctrl+C: no pipe could be made\n";
    return kExitInputFailed;
  }
  QSocketNotifier stopNotifier(stopSignals.ReadEnd(), QSocketNotifier::Read);
  QObject::connect(&stopNotifier, &QSocketNotifier::activated, &application, [] { QCoreApplication::exit(kExitSuccess); });

  reading::ReadingService service;
  service.UseFonts(std::move(fonts).value());
  watch::SettledText settled{watch::ReadingTime(options.watch.settleMs)};
  const auto start = std::chrono::steady_clock::now();

  const auto publish = [&](const std::u16string& text) {
    out << WatchLine(options.format, text, std::chrono::system_clock::now());
    out.flush();
    const QString message = QString::fromStdU16String(text);
    if (options.watch.clipboard) QGuiApplication::clipboard()->setText(message);
    if (server.value()) server.value()->Send(message);
  };
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  timer.setInterval(options.watch.intervalMs);
  const auto readOnce = [&] {
    Result<Picture> picture = GrabWindowArea(*screen, 0, area.left, area.top, area.Width(), area.Height());
    if (!picture) {
      timer.stop();
      err << kProgram << "the screen could not be read any more at " << AreaText(area) << '\n';
      QCoreApplication::exit(kExitInputFailed);
      return;
    }
    const auto time = std::chrono::duration_cast<watch::ReadingTime>(std::chrono::steady_clock::now() - start);
    MemorySurface surface(picture.value().width, picture.value().height, PackColor(255, 255, 255));
    const ImageOutcome outcome = Recognise(service, options, "screen", std::move(picture).value(), surface);
    if (auto text = settled.Observe(PlainReadingText(outcome.reading.Text()), time)) publish(*text);
  };
  QObject::connect(&timer, &QTimer::timeout, &application, readOnce);

  err << kProgram << "reading the screen at " << AreaText(area) << " every " << options.watch.intervalMs
      << " ms until Ctrl+C";
  if (server.value()) err << "; new texts are served on " << ServedAt(*server.value(), options.watch);
  err << '\n';
  if (server.value() && options.watch.openPage) {
    const std::string page = PageAddress(*server.value(), options.watch);
    if (!QDesktopServices::openUrl(QUrl(QString::fromStdString(page)))) {
      err << kProgram << "no browser could be started; open " << page << " to see the texts\n";
    }
  }
  err.flush();
  timer.start();
  QTimer::singleShot(0, &application, readOnce);
  const int status = QCoreApplication::exec();
  timer.stop();
  out.flush();
  return status;
}

}  // namespace vireon::ocr
