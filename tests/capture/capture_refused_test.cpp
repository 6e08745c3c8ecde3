// On a system that does not let programs read the screen, the capture command must say so
// instead of covering the screen with an empty overlay. The "minimal" Qt platform, which
// cannot grab the screen, stands in for such a system.

#include <QApplication>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include "app/main_window_capture.h"
#include "capture/screen_capture_command.h"
#include "tests/workbench/window/window_fixture.h"

using namespace vireon;
using namespace vireon::testing;

class CaptureRefusedTest : public QObject {
  Q_OBJECT

 private slots:
  // Without X11 the system-wide Capture Again key cannot be had: one line says so, and
  // Capture Again stays in the window.
  void systemWideKeyIsSaidToBeMissing() {
    WindowFixture f;
    InstallScreenCapture(f.window);
    const QString notice = f.window.statusBar()->currentMessage();
    QVERIFY2(notice.contains(QStringLiteral("only X11")), qPrintable(notice));
    QVERIFY(!notice.contains(QLatin1Char('\n')));
    QCOMPARE(f.window.captureAgainAction().shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
  }

  void unreadableScreenShowsAnErrorAndChangesNothing() {
    WindowFixture f;
    InstallScreenCapture(f.window);
    f.window.screenshotArea().SetPicture(Picture(20, 10, 0x00336699));
    f.window.startSelection(3, 4);
    const auto lines = f.window.selection().Lines();
    // Closes an overlay that should never have opened, so the test fails instead of hanging.
    bool overlayShown = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&overlayShown] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        overlayShown = true;
        modal->close();
      }
    });
    watchdog.start(2000);

    f.window.captureScreenAction().trigger();
    // The command waits for the menu to close before it reads the screen.
    QTRY_COMPARE(f.dialogs.messages.size(), std::size_t{1});

    QVERIFY(!overlayShown);
    QCOMPARE(f.dialogs.messages.size(), std::size_t{1});
    QCOMPARE(f.dialogs.messages[0].icon, MessageIcon::Error);
    QCOMPARE(f.dialogs.messages[0].buttons, MessageButtons::Ok);
    QVERIFY2(f.dialogs.messages[0].text.contains(QStringLiteral("could not be captured")),
             qPrintable(f.dialogs.messages[0].text));
    QVERIFY(f.window.screenshotArea().HasPicture());
    QCOMPARE(f.window.screenshotArea().ReadPixel(0, 0), 0x00336699);
    QVERIFY(f.window.selection().Lines() == lines);
    QVERIFY(!f.window.captureAgainAction().isEnabled());
  }

  void unreadableScreenStopsCaptureAgainWithAnError() {
    WindowFixture f;
    f.window.screenshotArea().SetPicture(Picture(20, 10, 0x00336699));
    f.window.textBox().SetText(u"EARLIER\r\n");
    MainWindowHandOver handOver(f.window);
    QStringList reported;
    RepeatScreenCapture(CaptureArea{5, 5, 40, 20}, handOver, [&reported](const QString& message) { reported << message; });
    QCOMPARE(reported.size(), 1);
    QVERIFY2(reported[0].contains(QStringLiteral("could not be captured")), qPrintable(reported[0]));
    QCOMPARE(f.window.screenshotArea().ReadPixel(0, 0), 0x00336699);
    QCOMPARE(QString::fromStdU16String(f.window.textBox().Text()), QStringLiteral("EARLIER\r\n"));
  }
};

QTEST_MAIN(CaptureRefusedTest)
#include "capture_refused_test.moc"
