// vireon-ocr --watch as a player runs it: the program itself, reading a window on a
// private X server (tests/capture/run_under_xvfb.sh), its texts taken by a reading-aid
// page over WebSocket and from standard output, ended by a signal.

#include <signal.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

#include <string>
#include <vector>

#include "tests/support/reading_page.h"
#include "tests/tools/ocr_fixtures.h"

using namespace vireon::testing;

namespace {

// Where the game's window stands on the screen, and its size; the watch reads exactly it.
constexpr int kLeft = 60;
constexpr int kTop = 40;
constexpr int kWidth = 160;
constexpr int kHeight = 60;
const QString kArea = QStringLiteral("%1,%2,%3,%4").arg(kLeft).arg(kTop).arg(kWidth).arg(kHeight);

// Generous: the runs share two cores with other builds.
constexpr int kPatience = 30000;
// How long a text must stay before the watch prints it, in milliseconds.
constexpr int kSettle = 800;

// Stands in for the game: a window without a frame showing lines of the test font's
// letters on paper, or the paper alone.
class GameWindow : public QRasterWindow {
 public:
  GameWindow() : paper_(PictureImage(vireon::Picture(kWidth, kHeight, kPaper))) {
    setFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    setGeometry(kLeft, kTop, kWidth, kHeight);
  }

  void Show(const std::vector<std::string>& lines) {
    text_ = PictureImage(DrawText(lines));
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(0, 0, paper_);
    if (!text_.isNull()) painter.drawImage(0, 0, text_);
  }

 private:
  QImage paper_;
  QImage text_;
};

// The program, its two output streams gathered as they come.
class WatchRun {
 public:
  explicit WatchRun(const QStringList& arguments,
                    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    process_.setProcessEnvironment(environment);
    QObject::connect(&process_, &QProcess::readyReadStandardError, [this] { err_ += process_.readAllStandardError(); });
    process_.start(QStringLiteral(VIREON_OCR_PROGRAM), arguments);
  }
  ~WatchRun() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished();
    }
  }

  QProcess& process() { return process_; }
  QString Err() const { return QString::fromUtf8(err_); }

  // Ends the run as the terminal or a service manager would, and gives standard output.
  QString Stop(int signal) {
    ::kill(static_cast<pid_t>(process_.processId()), signal);
    process_.waitForFinished(kPatience);
    err_ += process_.readAllStandardError();
    return QString::fromUtf8(process_.readAllStandardOutput());
  }

 private:
  QProcess process_;
  QByteArray err_;
};

}  // namespace

class WatchProcessTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    TestFont().WriteTo(fontDir_.File("font.nftr"));
    fontPath_ = QString::fromStdString(fontDir_.File("font.nftr"));
  }

  void eachTextArrivesOnceAndASignalEndsTheRun_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("signal");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("lines as read, Ctrl+C")
        << QStringList() << int{SIGINT} << QStringList({"VIRE\nON", "ECHO"});
    QTest::newRow("joined json and the clipboard, SIGTERM")
        << QStringList({"--json", "--join-lines", "--clipboard"}) << int{SIGTERM} << QStringList({"VIRE ON", "ECHO"});
  }
  void eachTextArrivesOnceAndASignalEndsTheRun() {
    QFETCH(QStringList, options);
    QFETCH(int, signal);
    QFETCH(QStringList, sent);
    GameWindow game;
    game.Show({});
    game.show();
    QVERIFY(QTest::qWaitForWindowExposed(&game));

    const std::uint16_t port = FreeLoopbackPort();
    WatchRun run(QStringList({"--font", fontPath_, "--watch", kArea, "--interval", "40", "--settle", QString::number(kSettle),
                              "--websocket", QString::number(port)}) +
                 options);
    // The page connects once the program says it serves; the paper alone prints nothing.
    QTRY_VERIFY2_WITH_TIMEOUT(run.Err().contains(QStringLiteral("served on ws://127.0.0.1:%1").arg(port)),
                              qPrintable(run.Err()), kPatience);
    ReadingPage page(port);
    QTRY_COMPARE_WITH_TIMEOUT(page.socket.state(), QAbstractSocket::ConnectedState, kPatience);

    // Dialogue typed out letter by letter: only the finished text is sent. Each letter
    // stays a tenth of the settle time, so even a slowed test never holds one long enough.
    const std::vector<std::vector<std::string>> typed = {{"V"}, {"VI"}, {"VIR"}, {"VIRE"}, {"VIRE", "O"}, {"VIRE", "ON"}};
    for (const std::vector<std::string>& shown : typed) {
      game.Show(shown);
      QTest::qWait(kSettle / 10);
    }
    QTRY_COMPARE_WITH_TIMEOUT(page.received, QStringList{sent[0]}, kPatience);
    // The text stays on screen for many more readings and settle times; it is not sent again.
    QTest::qWait(2 * kSettle);
    QCOMPARE(page.received, QStringList{sent[0]});
    game.Show({"ECHO"});
    QTRY_COMPARE_WITH_TIMEOUT(page.received, sent, kPatience);
    // The clipboard belongs to the program while it runs; it holds the newest text.
    if (options.contains(QStringLiteral("--clipboard"))) {
      QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(), sent.last(), kPatience);
    }

    const QString out = run.Stop(signal);
    QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process().exitCode(), 0);
    if (options.contains(QStringLiteral("--json"))) {
      const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
      QCOMPARE(lines.size(), sent.size());
      const QRegularExpression stamp(QStringLiteral(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$)"));
      for (qsizetype i = 0; i < lines.size(); ++i) {
        const QJsonObject line = QJsonDocument::fromJson(lines[i].toUtf8()).object();
        QCOMPARE(line.value(QStringLiteral("text")).toString(), sent[i]);
        QVERIFY2(stamp.match(line.value(QStringLiteral("time")).toString()).hasMatch(), qPrintable(lines[i]));
      }
    } else {
      QCOMPARE(out, sent.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }
  }

  // A page from another site is turned away, named on standard error with the option
  // that lets it in; with that option it takes the texts like any other page.
  void otherSitesNeedAllowOrigin_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("not listed") << QStringList() << false;
    QTest::newRow("listed") << QStringList({"--allow-origin", "null", "--allow-origin", "HTTPS://example.org:443"}) << true;
  }
  void otherSitesNeedAllowOrigin() {
    QFETCH(QStringList, options);
    QFETCH(bool, allowed);
    GameWindow game;
    game.Show({"ECHO"});
    game.show();
    QVERIFY(QTest::qWaitForWindowExposed(&game));

    const std::uint16_t port = FreeLoopbackPort();
    WatchRun run(QStringList({"--font", fontPath_, "--watch", kArea, "--interval", "40", "--settle", "0", "--websocket",
                              QString::number(port)}) +
                 options);
    QTRY_VERIFY2_WITH_TIMEOUT(run.Err().contains(QStringLiteral("served on")), qPrintable(run.Err()), kPatience);
    ReadingPage page(port, QStringLiteral("https://example.org"));
    if (allowed) {
      QTRY_COMPARE_WITH_TIMEOUT(page.received, QStringList{QStringLiteral("ECHO")}, kPatience);
    } else {
      QTRY_VERIFY2_WITH_TIMEOUT(run.Err().contains(QStringLiteral("start with --allow-origin https://example.org")),
                                qPrintable(run.Err()), kPatience);
      QVERIFY(page.socket.state() != QAbstractSocket::ConnectedState);
      QVERIFY(page.received.isEmpty());
    }
    run.Stop(SIGTERM);
    QCOMPARE(run.process().exitCode(), 0);
  }

  // The browser is whatever xdg-open starts; a stand-in on PATH records the address it is
  // given, and with none on PATH the run says where the page is.
  void openPageGoesToTheBrowserOrSaysWhere_data() {
    QTest::addColumn<bool>("browser");
    QTest::newRow("a browser") << true;
    QTest::newRow("no browser") << false;
  }
  void openPageGoesToTheBrowserOrSaysWhere() {
    QFETCH(bool, browser);
    TempDir bin;
    const QString opened = QString::fromStdString(bin.File("opened"));
    if (browser) {
      QFile script(QString::fromStdString(bin.File("xdg-open")));
      QVERIFY(script.open(QIODevice::WriteOnly));
      // Written aside and moved, so the file appears whole.
      script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1.part' && /bin/mv '%1.part' '%1'\n").arg(opened).toUtf8());
      script.close();
      QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
    }
    const std::uint16_t port = FreeLoopbackPort();
    const QString page = QStringLiteral("http://127.0.0.1:%1/").arg(port);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PATH"), QString::fromStdString(bin.path()));
    // Desktop sessions have openers of their own; none is asked here.
    environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    environment.remove(QStringLiteral("DESKTOP_SESSION"));
    environment.remove(QStringLiteral("KDE_FULL_SESSION"));
    environment.remove(QStringLiteral("GNOME_DESKTOP_SESSION_ID"));
    WatchRun run(QStringList({"--font", fontPath_, "--watch", kArea, "--websocket", QString::number(port), "--open-page"}),
                 environment);
    QTRY_VERIFY2_WITH_TIMEOUT(run.Err().contains(QStringLiteral("served on")), qPrintable(run.Err()), kPatience);
    if (browser) {
      QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(opened), kPatience);
      QFile address(opened);
      QVERIFY(address.open(QIODevice::ReadOnly));
      QCOMPARE(QString::fromUtf8(address.readAll()), page);
    } else {
      QTRY_VERIFY2_WITH_TIMEOUT(run.Err().contains(QStringLiteral("no browser could be started; open ") + page),
                                qPrintable(run.Err()), kPatience);
    }
    run.Stop(SIGTERM);
    QCOMPARE(run.process().exitCode(), 0);
    if (browser) QVERIFY2(!run.Err().contains(QStringLiteral("no browser")), qPrintable(run.Err()));
  }

  void unusableRunEndsWithOneLine_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("reported");
    QTest::newRow("port in use") << QStringList() << "127.0.0.1:%1";
    QTest::newRow("no address") << QStringList({"--listen", "gamepc"}) << "--listen: \"gamepc\" is no address";
    QTest::newRow("area off the screen") << QStringList({"--watch", "1000,700,100,100"}) << "does not lie on the screen";
  }
  void unusableRunEndsWithOneLine() {
    QFETCH(QStringList, options);
    QFETCH(QString, reported);
    QTcpServer holder;
    QVERIFY(holder.listen(QHostAddress(QHostAddress::LocalHost), 0));
    reported = reported.contains(QStringLiteral("%1")) ? reported.arg(holder.serverPort()) : reported;
    WatchRun run(QStringList({"--font", fontPath_, "--watch", kArea, "--websocket", QString::number(holder.serverPort())}) +
                 options);
    QVERIFY(run.process().waitForFinished(kPatience));
    QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.process().exitCode(), 1);
    const QString err = run.Err() + QString::fromUtf8(run.process().readAllStandardError());
    QVERIFY2(err.contains(reported), qPrintable(err));
    QCOMPARE(err.count(QLatin1Char('\n')), 1);
    QVERIFY(run.process().readAllStandardOutput().isEmpty());
  }

 private:
  TempDir fontDir_;
  QString fontPath_;
};

QTEST_MAIN(WatchProcessTest)
#include "watch_process_test.moc"
