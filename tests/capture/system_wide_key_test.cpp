// The system-wide Capture Again key on a real X server: it reaches the window while
// another window has the focus, follows the settings file, and a key another program
// holds is said in one line.

#include <QProcess>
#include <QStatusBar>
#include <QTest>
#include <QWidget>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include "app/main_window_capture.h"
#include "app/system_wide_key.h"
#include "workbench/window/reading_settings.h"
#include "tests/workbench/window/window_fixture.h"

using namespace vireon;
using namespace vireon::testing;

namespace {

// Presses keys as a user would, through the X server's test extension.
// Each word is one key press, in order.
bool PressKeys(const QString& keys) {
  return QProcess::execute(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + keys.split(QLatin1Char(' '))) == 0;
}

// Another top-level window with the focus: the game, as far as the X server knows.
struct OtherWindow {
  QWidget widget;
  bool Focus() {
    widget.setWindowTitle(QStringLiteral("emulator"));
    widget.resize(200, 100);
    widget.show();
    widget.activateWindow();
    return QTest::qWaitForWindowActive(&widget);
  }
};

struct CountingWindow {
  WindowFixture f;
  int captures = 0;
  explicit CountingWindow(const std::string& key = {}) {
    if (!key.empty()) f.settings.WriteIni(kReadingSection, kCaptureAgainKey, key);
    f.window.setCaptureAgainCommand([this](MainWindow&) { ++captures; });
    f.window.captureAgainAction().setEnabled(true);
    InstallCaptureAgainKey(f.window);
  }
  QString Notice() { return f.window.statusBar()->currentMessage(); }
};

}  // namespace

class SystemWideKeyTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    if (QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("version")}) != 0) QSKIP("xdotool is not installed");
  }

  void keyReachesTheWindowWhileAnotherHasTheFocus_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("pressed");
    QTest::newRow("default") << QString() << "ctrl+alt+r";
    QTest::newRow("function key from the settings file") << "Shift+F9" << "shift+F9";
    QTest::newRow("with Caps Lock on") << QString() << "Caps_Lock ctrl+alt+r Caps_Lock";
  }
  void keyReachesTheWindowWhileAnotherHasTheFocus() {
    QFETCH(QString, stored);
    QFETCH(QString, pressed);
    CountingWindow counting(stored.toStdString());
    QCOMPARE(counting.Notice(), QString());
    QVERIFY(counting.f.window.findChild<SystemWideKey*>(QStringLiteral("captureAgainKey")) != nullptr);
    if (stored.isEmpty()) {
      QCOMPARE(counting.f.settings.ReadIni(kReadingSection, kCaptureAgainKey), std::string("Ctrl+Alt+R"));
    }
    OtherWindow other;
    QVERIFY(other.Focus());

    QVERIFY(PressKeys(pressed));
    QTRY_COMPARE(counting.captures, 1);
    QVERIFY(PressKeys(QStringLiteral("ctrl+alt+t")));
    QVERIFY(PressKeys(pressed));
    QTRY_COMPARE(counting.captures, 2);
    QTest::qWait(100);
    QCOMPARE(counting.captures, 2);
  }

  void keyHeldByAnotherProgramIsSaidInOneLine() {
    // Another client grabs Ctrl+Alt+R first.
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    QVERIFY(xcb_connection_has_error(other) == 0);
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(other);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, 'r');
    QVERIFY(codes != nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    xcb_grab_key(other, 1, root, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, codes[0], XCB_GRAB_MODE_ASYNC,
                 XCB_GRAB_MODE_ASYNC);
    std::free(codes);
    xcb_key_symbols_free(symbols);
    xcb_aux_sync_free(other);

    CountingWindow counting;
    QVERIFY2(counting.Notice().contains(QStringLiteral("held by another program")), qPrintable(counting.Notice()));
    QVERIFY(!counting.Notice().contains(QLatin1Char('\n')));
    QVERIFY(counting.f.window.findChild<SystemWideKey*>(QStringLiteral("captureAgainKey")) == nullptr);
    xcb_disconnect(other);
  }

  void noneTurnsTheKeyOff() {
    CountingWindow counting("None");
    QCOMPARE(counting.Notice(), QString());
    QVERIFY(counting.f.window.findChild<SystemWideKey*>(QStringLiteral("captureAgainKey")) == nullptr);
  }

 private:
  static void xcb_aux_sync_free(xcb_connection_t* connection) {
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  }
};

QTEST_MAIN(SystemWideKeyTest)
#include "system_wide_key_test.moc"
