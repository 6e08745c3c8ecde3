// A screenshot loaded from a file, a font, and a drag over drawn text: the whole manual
// workflow through the window's handlers and mouse events.

#include <QFile>
#include <QTest>

#include "tests/workbench/window/bmp_writer.h"
#include "tests/support/draw_text.h"
#include "tests/workbench/window/window_fixture.h"

using namespace vireon;
using namespace vireon::testing;

namespace {

constexpr Color kWhite = 0xFFFFFF;
constexpr Color kInk = 0x000000;
// Marks take |colour - 0x7FFFFF|: black ink is marked 0x7FFFFF.
constexpr Color kBlackMark = 0x7FFFFF;

struct Scene {
  Picture picture{256, 384, kWhite};
  int textRight = 0;
};

// "HELLO" and "WORLD" on two lines at (10, 10) and (10, 20), two blank columns apart.
Scene DrawScene(const TestFont& font) {
  Scene scene;
  scene.textRight = DrawText(scene.picture, font, u"HELLO", 10, 10, kInk, 2);
  DrawText(scene.picture, font, u"WORLD", 10, 20, kInk, 2);
  return scene;
}

void LoadScreenshot(WindowFixture& f, const Picture& picture) {
  const QString path = f.FilePath(QStringLiteral("scene.bmp"));
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(BmpFile(picture, 24));
  file.close();
  f.dialogs.fileAnswers.push_back(path);
  f.window.loadScreenshot();
  QVERIFY(f.dialogs.messages.empty());
}

void Drag(WindowFixture& f, QPoint from, QPoint to) {
  PictureBox& area = f.window.screenshotArea();
  SendMouse(area, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, from);
  SendMouse(area, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, (from + to) / 2);
  SendMouse(area, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, to);
  SendMouse(area, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, to);
}

}  // namespace

class RecognitionFlowTest : public QObject {
  Q_OBJECT

 private slots:
  void dragOverDrawnTextReadsItAndMarksItsInk_data() {
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    // Boxes are read from their left edge over the cell width, so the selection starts
    // one blank column before the text, as a user drags it.
    QTest::newRow("down and to the right") << QPoint(9, 5) << QPoint(120, 30);
    QTest::newRow("up and to the left") << QPoint(120, 30) << QPoint(9, 5);
  }
  void dragOverDrawnTextReadsItAndMarksItsInk() {
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    WindowFixture f;
    const TestFont font = BlockLetters();
    const Scene scene = DrawScene(font);
    LoadScreenshot(f, scene.picture);
    f.window.readingService().UseClassicFont(MakeNftrFont(font));

    Drag(f, from, to);

    QCOMPARE(QString::fromStdU16String(f.window.textBox().Text()), QStringLiteral("HELLO\r\nWORLD\r\n"));
    for (int y = 0; y < 384; ++y) {
      for (int x = 0; x < 256; ++x) {
        const Color expected = scene.picture.At(x, y) == kInk ? kBlackMark : kWhite;
        if (f.window.screenshotArea().ReadPixel(x, y) != expected) QFAIL(qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
      }
    }
    for (int i = 0; i < 4; ++i) QCOMPARE(f.window.selectionLine(i).style, LineStyle::Dotted);
    QCOMPARE(f.window.choices().lastCornerX, float(to.x()));
    QCOMPARE(f.window.choices().lastCornerY, float(to.y()));
  }

  void settingsChangeRepeatsTheRunOnTheSameRectangle() {
    WindowFixture f;
    const TestFont font = BlockLetters();
    LoadScreenshot(f, DrawScene(font).picture);
    f.window.readingService().UseClassicFont(MakeNftrFont(font));
    Drag(f, {9, 5}, {120, 15});
    QCOMPARE(QString::fromStdU16String(f.window.textBox().Text()), QStringLiteral("HELLO\r\n"));

    f.window.textBox().SetText(u"");
    f.window.thicknessAction(2).trigger();
    QCOMPARE(QString::fromStdU16String(f.window.textBox().Text()), QStringLiteral("HELLO\r\n"));
    QCOMPARE(f.window.choices().lastCornerX, 120.0f);
  }

  // A new picture takes the last one's rectangle away with its marks, so nothing drawn
  // for one picture is shown over another.
  void newScreenshotClearsMarksAndTheRectangle() {
    WindowFixture f;
    const TestFont font = BlockLetters();
    const Scene scene = DrawScene(font);
    LoadScreenshot(f, scene.picture);
    f.window.readingService().UseClassicFont(MakeNftrFont(font));
    Drag(f, {9, 5}, {120, 30});
    const SelectionLine before = f.window.selectionLine(3);
    QVERIFY(f.window.screenshotArea().Surface().MarkedCount() > 0);

    LoadScreenshot(f, scene.picture);

    QCOMPARE(f.window.screenshotArea().Surface().MarkedCount(), std::size_t{0});
    QVERIFY(before.visible);
    QVERIFY(!f.window.selectionLine(3).visible);
  }
};

QTEST_MAIN(RecognitionFlowTest)
#include "recognition_flow_test.moc"
