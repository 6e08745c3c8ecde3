// Pictures larger than the screenshot area: the wheel scrolls them, and selections, marks
// and the reading work in picture pixels wherever the view stands.

#include <QTest>
#include <QWheelEvent>

#include "tests/workbench/window/scene_fixture.h"

using namespace vireon;
using namespace vireon::testing;

namespace {

constexpr int kViewWidth = 256;
constexpr int kViewHeight = 384;
constexpr int kNotch = 120;
// A screenshot enlarged three times over, for example, with its text in the bottom right.
constexpr int kLargeWidth = 512;
constexpr int kLargeHeight = 768;
constexpr QPoint kTextAt(460, 745);
// Black ink is marked 0x7FFFFF.
constexpr Color kBlackMark = 0x7FFFFF;

void Wheel(PictureBox& area, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int notches = 1) {
  for (int turn = 0; turn < notches; ++turn) {
    const QPointF at(kViewWidth / 2.0, kViewHeight / 2.0);
    QWheelEvent event(at, area.mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&area, &event);
  }
}

// Turns towards the user scroll down (or right, with Shift) as far as the picture goes.
void ScrollToBottomRight(PictureBox& area) {
  Wheel(area, {0, -kNotch}, Qt::NoModifier, 20);
  Wheel(area, {0, -kNotch}, Qt::ShiftModifier, 20);
}

}  // namespace

class PictureScrollingTest : public QObject {
  Q_OBJECT

 private slots:
  void largePictureKeepsEveryPixelAndTheViewItsSize() {
    WindowFixture f;
    const Picture picture = TwoLineScene(kLargeWidth, kLargeHeight, kTextAt.x(), kTextAt.y());
    LoadScreenshot(f, picture);
    PictureBox& area = f.window.screenshotArea();
    QCOMPARE(area.ScaleWidth(), kLargeWidth);
    QCOMPARE(area.ScaleHeight(), kLargeHeight);
    QCOMPARE(area.size(), QSize(kViewWidth, kViewHeight));
    QCOMPARE(area.ReadPixel(kTextAt.x(), kTextAt.y()), kSceneInk);
    QCOMPARE(area.ReadPixel(kLargeWidth, 0), kOutside);
  }

  void wheelScrollsWithinThePicture_data() {
    QTest::addColumn<QPoint>("angle");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("notches");
    QTest::addColumn<QPoint>("scroll");
    QTest::newRow("one notch down") << QPoint(0, -kNotch) << int(Qt::NoModifier) << 1 << QPoint(0, 48);
    QTest::newRow("stops at the bottom") << QPoint(0, -kNotch) << int(Qt::NoModifier) << 20 << QPoint(0, 384);
    QTest::newRow("up stops at the top") << QPoint(0, kNotch) << int(Qt::NoModifier) << 3 << QPoint(0, 0);
    QTest::newRow("shift scrolls right") << QPoint(0, -kNotch) << int(Qt::ShiftModifier) << 2 << QPoint(96, 0);
    QTest::newRow("shift stops at the right") << QPoint(0, -kNotch) << int(Qt::ShiftModifier) << 20 << QPoint(256, 0);
    // Systems that turn Shift with the wheel into a sideways turn themselves.
    QTest::newRow("sideways turn") << QPoint(-kNotch, 0) << int(Qt::ShiftModifier) << 1 << QPoint(48, 0);
  }
  void wheelScrollsWithinThePicture() {
    QFETCH(QPoint, angle);
    QFETCH(int, modifiers);
    QFETCH(int, notches);
    QFETCH(QPoint, scroll);
    WindowFixture f;
    LoadScreenshot(f, TwoLineScene(kLargeWidth, kLargeHeight, kTextAt.x(), kTextAt.y()));
    Wheel(f.window.screenshotArea(), angle, Qt::KeyboardModifiers(modifiers), notches);
    QCOMPARE(QPoint(f.window.screenshotArea().ScrollX(), f.window.screenshotArea().ScrollY()), scroll);
  }

  void pictureThatFitsDoesNotScroll() {
    WindowFixture f;
    LoadScreenshot(f, TwoLineScene(kViewWidth, kViewHeight, 10, 10));
    ScrollToBottomRight(f.window.screenshotArea());
    QCOMPARE(QPoint(f.window.screenshotArea().ScrollX(), f.window.screenshotArea().ScrollY()), QPoint(0, 0));
  }

  void viewShowsThePictureFromTheScrollPosition() {
    WindowFixture f;
    const Picture picture = TwoLineScene(kLargeWidth, kLargeHeight, kTextAt.x(), kTextAt.y());
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    LoadScreenshot(f, picture);
    QTest::qWait(0);
    ScrollToBottomRight(f.window.screenshotArea());
    const QImage shown = f.window.screenshotArea().grab().toImage();
    // The scroll bars take their room from the view.
    const QSize view = f.window.screenshotArea().size();
    QVERIFY(view.width() < kViewWidth && view.height() < kViewHeight);
    const QPoint scroll(kLargeWidth - view.width(), kLargeHeight - view.height());
    QCOMPARE(QPoint(f.window.screenshotArea().ScrollX(), f.window.screenshotArea().ScrollY()), scroll);
    for (const QPoint at : {kTextAt, kTextAt + QPoint(1, 0), QPoint(kLargeWidth - 1, kLargeHeight - 1), scroll}) {
      const QRgb pixel = shown.pixel(at - scroll);
      QCOMPARE(PackColor(qRed(pixel), qGreen(pixel), qBlue(pixel)), picture.At(at.x(), at.y()));
    }
  }

  void dragAtTheBottomRightReadsTheTextThere() {
    WindowFixture f;
    const Picture picture = TwoLineScene(kLargeWidth, kLargeHeight, kTextAt.x(), kTextAt.y());
    LoadScreenshot(f, picture);
    f.window.readingService().UseClassicFont(MakeNftrFont(BlockLetters()));
    ScrollToBottomRight(f.window.screenshotArea());
    const QPoint scroll(f.window.screenshotArea().ScrollX(), f.window.screenshotArea().ScrollY());

    // One blank column before the text and a blank row above it, in picture pixels.
    const QPoint from = kTextAt - QPoint(1, 5);
    const QPoint to(kLargeWidth - 2, kLargeHeight - 3);
    DragOnArea(f, from - scroll, to - scroll);

    QCOMPARE(TextBox(f), QStringLiteral("HELLO\r\nWORLD\r\n"));
    QCOMPARE(f.window.selection().AnchorX(), float(from.x()));
    QCOMPARE(f.window.selection().AnchorY(), float(from.y()));
    QCOMPARE(f.window.choices().lastCornerX, float(to.x()));
    QCOMPARE(f.window.choices().lastCornerY, float(to.y()));
    QCOMPARE(f.window.screenshotArea().ReadPixel(kTextAt.x(), kTextAt.y()), kBlackMark);
  }

  void smallerPictureAfterALargeOneStartsAtTheOrigin() {
    WindowFixture f;
    LoadScreenshot(f, TwoLineScene(kLargeWidth, kLargeHeight, kTextAt.x(), kTextAt.y()), QStringLiteral("large.bmp"));
    ScrollToBottomRight(f.window.screenshotArea());
    LoadScreenshot(f, Picture(40, 30, kSceneInk), QStringLiteral("small.bmp"));
    QCOMPARE(f.window.screenshotArea().ScaleWidth(), kViewWidth);
    QCOMPARE(f.window.screenshotArea().ScaleHeight(), kViewHeight);
    QCOMPARE(QPoint(f.window.screenshotArea().ScrollX(), f.window.screenshotArea().ScrollY()), QPoint(0, 0));
    QCOMPARE(f.window.screenshotArea().ReadPixel(300, 0), kOutside);
  }
};

QTEST_MAIN(PictureScrollingTest)
#include "picture_scrolling_test.moc"
