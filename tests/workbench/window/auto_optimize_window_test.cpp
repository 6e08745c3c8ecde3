// "Auto Optimize..." hosted by the main window: its progress window, its questions and the
// settings it leaves in force.

#include <QFile>
#include <QLabel>
#include <QTest>

#include "tests/workbench/window/bmp_writer.h"
#include "tests/support/draw_text.h"
#include "workbench/window/optimize_progress.h"
#include "tests/workbench/window/window_fixture.h"

using namespace vireon;
using namespace vireon::testing;

namespace {

bool ProgressVisible(MainWindow& window) {
  const auto* progress = window.findChild<OptimizeProgress*>();
  return progress != nullptr && progress->isVisible();
}

}  // namespace

class AutoOptimizeWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void withoutTextEveryPassEndsInTheLowerAccuracyQuestion() {
    WindowFixture f;
    f.window.show();
    f.dialogs.answers = {MessageAnswer::Yes};

    f.window.autoOptimizeAction(Accuracy::Low).trigger();

    QCOMPARE(f.dialogs.messages.size(), std::size_t{2});
    QCOMPARE(f.dialogs.messages[0].text, QStringLiteral("Do you want to try with lower accuracy?"));
    QCOMPARE(f.dialogs.messages[0].icon, MessageIcon::Error);
    QCOMPARE(f.dialogs.messages[0].buttons, MessageButtons::YesNo);
    QVERIFY(f.dialogs.messages[0].progressShown);
    QCOMPARE(f.dialogs.messages[0].progressMessage, QStringLiteral("Analyzing, wait a bit..."));
    QCOMPARE(f.dialogs.messages[1].text, QStringLiteral("Dang! Are you sure there is something to analyze in that area?"));
    QCOMPARE(f.dialogs.messages[1].icon, MessageIcon::Error);
    QCOMPARE(f.dialogs.messages[1].buttons, MessageButtons::Ok);
    QVERIFY(!f.dialogs.messages[1].progressShown);
    QVERIFY(!ProgressVisible(f.window));

    // The last trial of the pass stays in force, checked and stored.
    QVERIFY(f.window.colorGapAction(3).isChecked());
    QVERIFY(f.window.colorCountAction(4).isChecked());
    QVERIFY(f.window.thicknessAction(2).isChecked());
    QVERIFY(f.window.reversedColorsAction().isChecked());
    QCOMPARE(f.Stored(kColorGapKey), std::string("1500000"));
    QCOMPARE(f.Stored(kColorCountKey), std::string("4"));
    QCOMPARE(f.Stored(kThicknessKey), std::string("-2"));
    QCOMPARE(f.Stored(kReversedKey), std::string("True"));
  }

  void noToTheFirstResultKeepsThatTrial() {
    WindowFixture f;
    const TestFont font = BlockLetters();
    Picture picture(256, 384, 0xFFFFFF);
    const int right = DrawText(picture, font, u"HELLO", 10, 10, 0, 2);
    const QString path = f.FilePath(QStringLiteral("hello.bmp"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(BmpFile(picture, 24));
    file.close();
    f.dialogs.fileAnswers.push_back(path);
    f.window.loadScreenshot();
    f.window.readingService().UseClassicFont(MakeNftrFont(font));
    f.window.startSelection(9, 9);
    f.window.dragSelection(kLeftButton, float(right), 15);
    f.window.readSelection(float(right), 15);

    f.window.autoOptimizeAction(Accuracy::High).trigger();

    QCOMPARE(f.dialogs.messages.size(), std::size_t{1});
    QCOMPARE(f.dialogs.messages[0].text,
             QStringLiteral("It seems we have some result but i can analyze a bit more so do you wanna continue?"));
    QCOMPARE(f.dialogs.messages[0].icon, MessageIcon::Warning);
    QCOMPARE(f.dialogs.messages[0].buttons, MessageButtons::YesNo);
    QVERIFY(!ProgressVisible(f.window));
    // The first trial: Color Gap None, Color Count 1, Thickness 1, reversed cleared.
    QVERIFY(f.window.colorGapAction(0).isChecked());
    QVERIFY(f.window.colorCountAction(0).isChecked());
    QVERIFY(f.window.thicknessAction(1).isChecked());
    QVERIFY(!f.window.reversedColorsAction().isChecked());
    QCOMPARE(f.Stored(kReversedKey), std::string("False"));
    QVERIFY(!f.window.textBox().Text().empty());
    // The search never moves the selection.
    QCOMPARE(f.window.selection().AnchorX(), 9.0f);
    QCOMPARE(f.window.choices().lastCornerX, float(right));
  }
};

QTEST_MAIN(AutoOptimizeWindowTest)
#include "auto_optimize_window_test.moc"
