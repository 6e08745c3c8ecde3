// Layout, menu tree, About box and version text of the main window.

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "workbench/window/application_info.h"
#include "workbench/window/picture_conversion.h"
#include "tests/workbench/window/window_fixture.h"

using namespace vireon;
using vireon::testing::WindowFixture;

namespace {

// The visible menu tree, one line per entry: depth, caption, shortcut, and "[x]"/"[ ]" for
// checkable items.
QStringList Describe(const QList<QAction*>& actions, int depth) {
  QStringList lines;
  for (QAction* action : actions) {
    QString line = QString(depth * 2, QLatin1Char(' '));
    if (action->isSeparator()) {
      lines << line + QStringLiteral("-");
      continue;
    }
    line += action->text();
    if (!action->shortcut().isEmpty()) line += QStringLiteral("  ") + action->shortcut().toString();
    if (action->isCheckable()) line += action->isChecked() ? QStringLiteral("  [x]") : QStringLiteral("  [ ]");
    lines << line;
    if (action->menu() != nullptr) lines << Describe(action->menu()->actions(), depth + 1);
  }
  return lines;
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // At its starting size the window shows the controls where they always were.
  void controlsSitAtTheirPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("screenshotArea") << "screenshotArea" << QRect(8, 8, 256, 384);
    QTest::newRow("fontStrip") << "fontStripView" << QRect(8, 400, 520, 112);
    QTest::newRow("textBox") << "textBox" << QRect(272, 8, 256, 384);
  }
  void controlsSitAtTheirPlaces() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    WindowFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    auto* control = f.window.findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QCOMPARE(QRect(control->mapTo(f.window.centralWidget(), QPoint(0, 0)), control->size()), geometry);
  }

  void windowStartsWithTheClassicClientAreaAndResizes() {
    WindowFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QCOMPARE(f.window.centralWidget()->size(), QSize(536, 518));
    QCOMPARE(f.window.centralWidget()->y(), f.window.menuBar()->height());
    QVERIFY(f.window.minimumSize() != f.window.maximumSize());
    QVERIFY(f.window.windowFlags() & Qt::WindowMaximizeButtonHint);
    QCOMPARE(f.window.windowTitle(), QStringLiteral("Vireon"));
  }

  void areasAndHintsStartAsDesigned() {
    WindowFixture f;
    QCOMPARE(f.window.screenshotArea().ScaleWidth(), 256);
    QCOMPARE(f.window.screenshotArea().ScaleHeight(), 384);
    QCOMPARE(f.window.screenshotArea().ReadPixel(0, 0), ColorFromQColor(f.window.palette().color(QPalette::Base)));
    QCOMPARE(f.window.fontStrip().ReadPixel(519, 111), 0);
    QVERIFY(!f.window.fontStrip().isEnabled());
    QCOMPARE(f.window.screenshotHint().text(), QStringLiteral("Screenshot will be shown here"));
    QCOMPARE(f.window.screenshotHint().parentWidget(), &f.window.screenshotArea());
    QCOMPARE(f.window.screenshotHint().pos(), QPoint(48, 176));
    QCOMPARE(f.window.fontHint().text(), QStringLiteral("Load NFTR!"));
    QCOMPARE(f.window.fontHint().parentWidget(), &f.window.fontStrip());
    QCOMPARE(f.window.fontHint().pos(), QPoint(232, 48));
    QCOMPARE(f.window.fontHint().palette().color(QPalette::Disabled, QPalette::WindowText), QColor(Qt::white));
    QVERIFY(f.window.screenshotHint().testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(f.window.textBox().Text().empty());
    for (int i = 0; i < 4; ++i) QVERIFY(!f.window.selectionLine(i).visible);
  }

  void textBoxGivesBackExactlyWhatWasSet_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("two lines") << QStringLiteral("AB\r\nCD\r\n");
    QTest::newRow("high code units") << QString::fromUtf16(u"\x8000\xFFFD\xE000\r\n\x3042");
    QTest::newRow("bare carriage return") << QStringLiteral("A\rB\n");
  }
  void textBoxGivesBackExactlyWhatWasSet() {
    QFETCH(QString, text);
    WindowFixture f;
    const std::u16string value = text.toStdU16String();
    f.window.textBox().SetText(value);
    QVERIFY(f.window.textBox().Text() == value);
    QCOMPARE(f.window.textBox().Text().size(), value.size());
  }

  void textBoxShowsEachLineOnItsOwn() {
    WindowFixture f;
    f.window.textBox().SetText(u"AB\r\nCD\r\n");
    QCOMPARE(f.window.textBox().toPlainText(), QStringLiteral("AB\nCD\n"));
  }

  void menuTreeIsComplete() {
    WindowFixture f;
    const QStringList expected{
        "&File",
        "  &Load Screen Shot  Ctrl+O",
        "  Load &NFTR  Ctrl+L",
        "  Recent &Fonts",
        "  Recent &Pictures",
        "  E&xit  Ctrl+Q",
        "&Tools",
        "  &Capture Screen  Ctrl+D",
        "  Capture &Again  Ctrl+R",
        "  &Exact Match  Ctrl+E  [ ]",
        "  Read &Whole Screen  Ctrl+W",
        "  -",
        "  Copy &Readings  [ ]",
        "  &Join Lines  [ ]",
        "  &Send Readings  [ ]",
        "  Open Reading &Page",
        "&Settings",
        "  T&hickness",
        "    &1  Ctrl+F1  [ ]",
        "    &2  Ctrl+F2  [x]",
        "    &3  Ctrl+F3  [ ]",
        "    &4  Ctrl+F4  [ ]",
        "    &5  Ctrl+F5  [ ]",
        "  &Color Gap",
        "    &None  Shift+F1  [x]",
        "    &Small  Shift+F2  [ ]",
        "    &Medium  Shift+F3  [ ]",
        "    &Large  Shift+F4  [ ]",
        "  C&olor Count",
        "    &1  F1  [x]",
        "    &2  F2  [ ]",
        "    &3  F3  [ ]",
        "    &4  F4  [ ]",
        "    &5  F5  [ ]",
        "    &6  F6  [ ]",
        "    &7  F7  [ ]",
        "    &8  F8  [ ]",
        "    &9  F9  [ ]",
        "    1&0  F11  [ ]",
        "  &Reversed Color Check  Del  [ ]",
        "  -",
        "  Auto Optimize...",
        "    High Accuracy",
        "    Normal Accuracy",
        "    Low Accuracy",
        "&Help",
        "  &About...",
    };
    const QStringList actual = Describe(f.window.menuBar()->actions(), 0);
    for (qsizetype i = 0; i < std::min(actual.size(), expected.size()); ++i) QCOMPARE(actual[i], expected[i]);
    QCOMPARE(actual.size(), expected.size());
  }

  void menuItemsAreFoundByName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::newRow("loadScreenshot") << "loadScreenshot" << "&Load Screen Shot";
    QTest::newRow("loadFont") << "loadFont" << "Load &NFTR";
    QTest::newRow("exit") << "exit" << "E&xit";
    QTest::newRow("captureScreen") << "captureScreen" << "&Capture Screen";
    QTest::newRow("exactMatch") << "exactMatch" << "&Exact Match";
    QTest::newRow("captureAgain") << "captureAgain" << "Capture &Again";
    QTest::newRow("readWholeScreen") << "readWholeScreen" << "Read &Whole Screen";
    QTest::newRow("copyReadings") << "copyReadings" << "Copy &Readings";
    QTest::newRow("joinLines") << "joinLines" << "&Join Lines";
    QTest::newRow("sendReadings") << "sendReadings" << "&Send Readings";
    QTest::newRow("openReadingPage") << "openReadingPage" << "Open Reading &Page";
    QTest::newRow("thickness(5)") << "thickness(5)" << "&5";
    QTest::newRow("colorGap(3)") << "colorGap(3)" << "&Large";
    QTest::newRow("colorCount(9)") << "colorCount(9)" << "1&0";
    QTest::newRow("reversedColors") << "reversedColors" << "&Reversed Color Check";
    QTest::newRow("autoOptimize(2)") << "autoOptimize(2)" << "Normal Accuracy";
    QTest::newRow("about") << "about" << "&About...";
  }
  void menuItemsAreFoundByName() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    WindowFixture f;
    auto* action = f.window.findChild<QAction*>(name);
    QVERIFY(action != nullptr);
    QCOMPARE(action->text(), caption);
  }

  void eachGroupKeepsExactlyOneCheckMark() {
    WindowFixture f;
    f.window.thicknessAction(4).trigger();
    f.window.colorGapAction(3).trigger();
    f.window.colorCountAction(9).trigger();
    const auto checkedIn = [&](const QString& group) {
      QStringList checked;
      for (QAction* action : f.window.findChild<QActionGroup*>(group)->actions()) {
        if (action->isChecked()) checked << action->objectName();
      }
      return checked;
    };
    QCOMPARE(checkedIn("thickness"), QStringList{"thickness(4)"});
    QCOMPARE(checkedIn("colorGap"), QStringList{"colorGap(3)"});
    QCOMPARE(checkedIn("colorCount"), QStringList{"colorCount(9)"});
    // Choosing the checked item again keeps its mark.
    f.window.thicknessAction(4).trigger();
    QCOMPARE(checkedIn("thickness"), QStringList{"thickness(4)"});
  }

  void shortcutsReachTheirItemsFromTheTextBox_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("item");
    QTest::newRow("Ctrl+F4") << int(Qt::Key_F4) << int(Qt::ControlModifier) << "thickness(4)";
    QTest::newRow("Shift+F3") << int(Qt::Key_F3) << int(Qt::ShiftModifier) << "colorGap(2)";
    QTest::newRow("F11") << int(Qt::Key_F11) << int(Qt::NoModifier) << "colorCount(9)";
    QTest::newRow("F1") << int(Qt::Key_F1) << int(Qt::NoModifier) << "colorCount(0)";
    // Delete is the text box's own while it has the focus (see window_habits_test).
    QTest::newRow("Ctrl+E") << int(Qt::Key_E) << int(Qt::ControlModifier) << "exactMatch";
  }
  void shortcutsReachTheirItemsFromTheTextBox() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, item);
    WindowFixture f;
    f.window.show();
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.window.textBox().setFocus();
    auto* action = f.window.findChild<QAction*>(item);
    int fired = 0;
    connect(action, &QAction::triggered, this, [&fired] { ++fired; });
    QTest::keyClick(&f.window.textBox(), static_cast<Qt::Key>(key), static_cast<Qt::KeyboardModifiers>(modifiers));
    QCOMPARE(fired, 1);
    QVERIFY(action->isChecked());
  }

  void aboutBoxSeparatesItsLinesWithCarriageReturns() {
    WindowFixture f;
    f.window.showAbout();
    QCOMPARE(f.dialogs.messages.size(), std::size_t{1});
    const auto& box = f.dialogs.messages.front();
    QCOMPARE(box.icon, MessageIcon::Information);
    QCOMPARE(box.buttons, MessageButtons::Ok);
    QVERIFY(!box.text.contains(QLatin1Char('\n')));
    const QStringList lines = box.text.split(QLatin1Char('\r'));
    QCOMPARE(lines.size(), 6);
    QVERIFY(!lines[0].isEmpty());
    QVERIFY(!lines[1].isEmpty());
    QCOMPARE(lines[2], QString());
    QCOMPARE(lines[3], QStringLiteral("All Your Base Are Belong To Us!"));
    QCOMPARE(lines[4], QString());
    QCOMPARE(lines[5], QStringLiteral("Vireon v0.52"));
  }

  void versionTextJoinsMinorAndRevision_data() {
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("revision");
    QTest::addColumn<QString>("expected");
    QTest::newRow("this version") << 0 << 5 << 2 << "Vireon v0.52";
    QTest::newRow("two-digit revision") << 0 << 5 << 12 << "Vireon v0.512";
    QTest::newRow("zeros") << 1 << 0 << 0 << "Vireon v1.00";
  }
  void versionTextJoinsMinorAndRevision() {
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, revision);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(VersionText({"Vireon", major, minor, revision})), expected);
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
