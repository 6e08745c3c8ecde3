// vireon-ocr --watch on a private X server: a window at the screen's origin types out
// dialogue as a game does, and the running program must print, copy and send each line
// once it is complete.

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocket>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/picture_files.h"
#include "tests/tools/ocr_fixtures.h"

using namespace vireon;

namespace {

constexpr int kCanvasWidth = 160;
constexpr int kCanvasHeight = 60;
const QString kArea = QStringLiteral("0,0,160,60");
// Letters come faster than the settle time, lines stay far longer: a loaded machine may
// stall either program for a moment without a half-typed line settling.
constexpr int kLetterMilliseconds = 60;
constexpr int kSettleMilliseconds = 800;
constexpr int kHoldMilliseconds = 2200;

// Shows a picture at the screen's origin, as an emulator window would.
class GameWindow : public QRasterWindow {
 public:
  void Show(const Picture& picture) {
    image_ = ImageFromPicture(picture);
    update();
  }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
  }

 private:
  QImage image_;
};

// The lines drawn by the test font on a canvas of a fixed size.
Picture Dialogue(const std::vector<std::string>& lines) {
  Picture canvas(kCanvasWidth, kCanvasHeight, testing::kPaper);
  if (lines.empty()) return canvas;
  const Picture text = testing::DrawText(lines);
  for (int y = 0; y < std::min(text.height, kCanvasHeight); ++y) {
    for (int x = 0; x < std::min(text.width, kCanvasWidth); ++x) canvas.Set(x, y, text.At(x, y));
  }
  return canvas;
}

std::uint16_t FreePort() {
  QTcpServer probe;
  probe.listen(QHostAddress(QHostAddress::LocalHost), 0);
  return probe.serverPort();
}

}  // namespace

class OcrWatchTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir folder_;
  GameWindow game_;
  std::unique_ptr<QProcess> watch_;

  QString FontPath() const { return QDir(folder_.path()).filePath(QStringLiteral("font.nftr")); }

  void StartWatch(const QStringList& options) {
    watch_ = std::make_unique<QProcess>();
    watch_->start(QStringLiteral(VIREON_OCR_PROGRAM),
                  QStringList{"--font", FontPath(), "--watch", kArea, "--interval", "50", "--settle",
                              QString::number(kSettleMilliseconds)} +
                      options);
    QVERIFY(watch_->waitForStarted());
  }

  // Ends the watch as Ctrl+C does; it must end cleanly without a complaint of its own
  // (Qt may still note things about the test machine).
  void Interrupt() {
    ::kill(static_cast<pid_t>(watch_->processId()), SIGINT);
    QVERIFY(watch_->waitForFinished(10000));
    QCOMPARE(watch_->exitStatus(), QProcess::NormalExit);
    QCOMPARE(watch_->exitCode(), 0);
    const QString err = QString::fromUtf8(watch_->readAllStandardError());
    QVERIFY2(!err.contains(QStringLiteral("vireon-ocr:")), qPrintable(err));
  }

  // Types each line letter by letter below the ones before, then holds it.
  void TypeOut(const std::vector<std::string>& lines) {
    std::vector<std::string> shown;
    for (const std::string& line : lines) {
      shown.emplace_back();
      for (const char letter : line) {
        shown.back() += letter;
        game_.Show(Dialogue(shown));
        QTest::qWait(kLetterMilliseconds);
      }
      QTest::qWait(kHoldMilliseconds);
    }
  }

 private slots:
  void initTestCase() {
    QVERIFY2(QGuiApplication::platformName() == QStringLiteral("xcb"), "these tests need the X server the script starts");
    testing::TestFont().WriteTo(FontPath().toStdString());
    game_.setFlags(Qt::FramelessWindowHint);
    game_.setGeometry(0, 0, kCanvasWidth, kCanvasHeight);
    game_.Show(Dialogue({}));
    game_.show();
    QVERIFY(QTest::qWaitForWindowExposed(&game_));
  }

  void cleanup() {
    if (watch_ && watch_->state() != QProcess::NotRunning) {
      watch_->kill();
      watch_->waitForFinished();
    }
    watch_.reset();
    game_.Show(Dialogue({}));
  }

  void eachLineTypedOutIsPrintedCopiedAndSentOnce() {
    const std::uint16_t port = FreePort();
    StartWatch({"--clipboard", "--websocket", QString::number(port)});
    QWebSocket page;
    QStringList received;
    connect(&page, &QWebSocket::textMessageReceived, this, [&received](const QString& text) { received << text; });
    // The server is up once the program has started reading; try until it answers.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
          if (page.state() == QAbstractSocket::ConnectedState) return true;
          if (page.state() == QAbstractSocket::UnconnectedState) page.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port)));
          return false;
        }(),
        10000);
    QClipboard* clipboard = QGuiApplication::clipboard();

    TypeOut({"HERO"});
    QTRY_COMPARE_WITH_TIMEOUT(clipboard->text(), QStringLiteral("HERO"), 3000);
    TypeOut({"HERO", "NICE"});
    QTRY_COMPARE_WITH_TIMEOUT(clipboard->text(), QStringLiteral("NICE"), 3000);
    QTRY_COMPARE_WITH_TIMEOUT(received, QStringList({"HERO", "NICE"}), 3000);
    Interrupt();
    QCOMPARE(QString::fromUtf8(watch_->readAllStandardOutput()), QStringLiteral("HERO\nNICE\n"));
  }

  void jsonLinesCarryATimeAndTheJoinedText() {
    StartWatch({"--format", "json", "--join-lines"});
    QTest::qWait(500);
    game_.Show(Dialogue({"HERO", "NICE"}));
    QTest::qWait(kHoldMilliseconds);
    Interrupt();
    const QString out = QString::fromUtf8(watch_->readAllStandardOutput());
    static const QRegularExpression line(
        QStringLiteral(R"(^\{"time":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z","text":"HERO NICE"\}\n$)"));
    QVERIFY2(line.match(out).hasMatch(), qPrintable(out));
  }

  void screenThatCannotBeUsedIsRefusedClearly_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("environment");  // NAME=value, or NAME= to remove it
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("area off the screen") << QStringList{"--watch", "1000,700,100,100"} << QStringList() << 1
                                         << "does not lie on the screen, which is 1024 x 768";
    QTest::newRow("no display") << QStringList{"--watch", kArea} << QStringList{"DISPLAY=", "WAYLAND_DISPLAY="} << 1
                                << "no X11 display";
    QTest::newRow("wayland") << QStringList{"--watch", kArea}
                             << QStringList{"DISPLAY=", "WAYLAND_DISPLAY=wayland-0", "XDG_SESSION_TYPE=wayland"} << 1
                             << "Wayland";
    QTest::newRow("area that is no area") << QStringList{"--watch", "0,0,10"} << QStringList() << 2
                                          << "X,Y,WIDTH,HEIGHT";
  }
  void screenThatCannotBeUsedIsRefusedClearly() {
    QFETCH(QStringList, options);
    QFETCH(QStringList, environment);
    QFETCH(int, status);
    QFETCH(QString, message);
    QProcess run;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : environment) {
      const QString name = entry.section(QLatin1Char('='), 0, 0);
      const QString value = entry.section(QLatin1Char('='), 1);
      if (value.isEmpty()) {
        variables.remove(name);
      } else {
        variables.insert(name, value);
      }
    }
    run.setProcessEnvironment(variables);
    run.start(QStringLiteral(VIREON_OCR_PROGRAM), QStringList{"--font", FontPath()} + options);
    QVERIFY(run.waitForFinished(10000));
    QCOMPARE(run.exitCode(), status);
    const QString err = QString::fromUtf8(run.readAllStandardError());
    QVERIFY2(err.contains(message), qPrintable(err));
  }

  void portInUseIsRefusedClearly() {
    QTcpServer holder;
    QVERIFY(holder.listen(QHostAddress(QHostAddress::LocalHost), 0));
    QProcess run;
    run.start(QStringLiteral(VIREON_OCR_PROGRAM),
              QStringList{"--font", FontPath(), "--watch", kArea, "--websocket", QString::number(holder.serverPort())});
    QVERIFY(run.waitForFinished(10000));
    QCOMPARE(run.exitCode(), 1);
    const QString err = QString::fromUtf8(run.readAllStandardError());
    QVERIFY2(err.contains(QStringLiteral("127.0.0.1:%1").arg(holder.serverPort())), qPrintable(err));
    QVERIFY2(err.contains(QStringLiteral("in use"), Qt::CaseInsensitive), qPrintable(err));
  }
};

QTEST_MAIN(OcrWatchTest)
#include "ocr_watch_test.moc"
