// Press, drag and release on the screenshot area, and the same rules with the overlay's
// differences.

#include <QLabel>
#include <QTest>

#include "capture/selection_rectangle.h"
#include "tests/workbench/window/window_fixture.h"

using namespace vireon;
using vireon::testing::SendMouse;
using vireon::testing::WindowFixture;

Q_DECLARE_METATYPE(vireon::SelectionRules)

namespace {

struct Step {
  enum Kind { Press, Move } kind;
  int buttons;
  float x;
  float y;
};

// The four lines as (X1, Y1, X2, Y2) each.
using Edges = std::array<std::array<float, 4>, 4>;

Edges EdgesOf(const SelectionRectangle& selection) {
  Edges edges{};
  for (int i = 0; i < 4; ++i) {
    const SelectionLine& line = selection.Line(i);
    edges[static_cast<std::size_t>(i)] = {line.X1, line.Y1, line.X2, line.Y2};
  }
  return edges;
}

// The edges a rectangle from anchor (ax, ay) to drag corner (cx, cy) must have.
Edges Rectangle(float ax, float ay, float cx, float cy) {
  return Edges{{{ax, ay, cx, ay}, {cx, ay, cx, cy}, {ax, ay, ax, cy}, {ax, cy, cx, cy}}};
}

}  // namespace

Q_DECLARE_METATYPE(std::vector<Step>)
Q_DECLARE_METATYPE(Edges)

class SelectionTest : public QObject {
  Q_OBJECT

 private slots:
  // Sequences on an area of 256 x 384, as the screenshot area has.
  void dragFollowsThePointerOnlyInside_data() {
    QTest::addColumn<SelectionRules>("rules");
    QTest::addColumn<std::vector<Step>>("steps");
    QTest::addColumn<Edges>("expected");
    const SelectionRules area = kScreenshotAreaRules;
    const SelectionRules overlay = kCaptureOverlayRules;
    QTest::newRow("press alone") << area << std::vector<Step>{{Step::Press, 1, 30, 40}} << Rectangle(30, 40, 30, 40);
    QTest::newRow("press outside the area is kept")
        << area << std::vector<Step>{{Step::Press, 1, -5, 400}} << Rectangle(-5, 400, -5, 400);
    QTest::newRow("drag down-right")
        << area << std::vector<Step>{{Step::Press, 1, 10, 20}, {Step::Move, 1, 40, 60}} << Rectangle(10, 20, 40, 60);
    QTest::newRow("drag up-left keeps the anchor")
        << area << std::vector<Step>{{Step::Press, 1, 50, 40}, {Step::Move, 1, 20, 10}} << Rectangle(50, 40, 20, 10);
    QTest::newRow("x = 0 fails the x test, y follows")
        << area << std::vector<Step>{{Step::Press, 1, 50, 40}, {Step::Move, 1, 20, 10}, {Step::Move, 1, 0, 30}}
        << Rectangle(50, 40, 20, 30);
    QTest::newRow("x = ScaleWidth fails the x test, y follows")
        << area << std::vector<Step>{{Step::Press, 1, 50, 40}, {Step::Move, 1, 255, 60}, {Step::Move, 1, 256, 70}}
        << Rectangle(50, 40, 255, 70);
    QTest::newRow("y = ScaleHeight fails the y test, x follows")
        << area << std::vector<Step>{{Step::Press, 1, 50, 40}, {Step::Move, 1, 60, 383}, {Step::Move, 1, 70, 384}}
        << Rectangle(50, 40, 70, 383);
    QTest::newRow("leaving across the right side going down")
        << area
        << std::vector<Step>{{Step::Press, 1, 200, 100}, {Step::Move, 1, 250, 120}, {Step::Move, 1, 300, 150},
                             {Step::Move, 1, 320, 180}}
        << Rectangle(200, 100, 250, 180);
    QTest::newRow("right button move changes nothing")
        << area << std::vector<Step>{{Step::Press, 1, 10, 20}, {Step::Move, 2, 40, 60}} << Rectangle(10, 20, 10, 20);
    QTest::newRow("left with right held changes nothing")
        << area << std::vector<Step>{{Step::Press, 1, 10, 20}, {Step::Move, 3, 40, 60}} << Rectangle(10, 20, 10, 20);
    QTest::newRow("move without a button changes nothing")
        << area << std::vector<Step>{{Step::Press, 1, 10, 20}, {Step::Move, 0, 40, 60}} << Rectangle(10, 20, 10, 20);
    QTest::newRow("right button press restarts at the pointer")
        << area << std::vector<Step>{{Step::Press, 1, 10, 20}, {Step::Move, 1, 40, 60}, {Step::Press, 2, 70, 80}}
        << Rectangle(70, 80, 70, 80);
    QTest::newRow("overlay drags with the right button")
        << overlay << std::vector<Step>{{Step::Press, 2, 10, 20}, {Step::Move, 2, 40, 60}} << Rectangle(10, 20, 40, 60);
    QTest::newRow("overlay drags with no button")
        << overlay << std::vector<Step>{{Step::Press, 1, 10, 20}, {Step::Move, 0, 40, 60}} << Rectangle(10, 20, 40, 60);
  }
  void dragFollowsThePointerOnlyInside() {
    QFETCH(SelectionRules, rules);
    QFETCH(std::vector<Step>, steps);
    QFETCH(Edges, expected);
    SelectionRectangle selection(rules);
    for (const Step& step : steps) {
      if (step.kind == Step::Press) {
        selection.Press(step.x, step.y);
      } else {
        selection.Drag(step.buttons, step.x, step.y, 256, 384);
      }
    }
    QCOMPARE(EdgesOf(selection), expected);
    for (int i = 0; i < 4; ++i) QVERIFY(selection.Line(i).visible);
  }

  void pressStyleDependsOnTheArea() {
    SelectionRectangle area(kScreenshotAreaRules);
    SelectionRectangle overlay(kCaptureOverlayRules);
    for (SelectionRectangle* selection : {&area, &overlay}) {
      selection->SetStyle(LineStyle::Dotted);
      selection->Press(5, 5);
    }
    QCOMPARE(area.Line(3).style, LineStyle::Solid);
    QCOMPARE(overlay.Line(3).style, LineStyle::Dotted);
  }

  void anchorIsReadFromTwoEndpointsOnly() {
    SelectionRectangle selection;
    selection.Press(50, 40);
    selection.Drag(kLeftButton, 20, 10, 256, 384);
    selection.SetAnchor(0, 0);
    QCOMPARE(selection.AnchorX(), 0.0f);
    QCOMPARE(selection.AnchorY(), 0.0f);
    QCOMPARE(selection.Line(0).Y1, 40.0f);  // the other endpoints stay
    QCOMPARE(selection.Line(2).X1, 50.0f);
  }

  // The same sequences through real mouse events on the window's screenshot area.
  void mouseEventsOnTheAreaDriveTheLines() {
    WindowFixture f;
    PictureBox& area = f.window.screenshotArea();
    SendMouse(area, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {200, 100});
    QCOMPARE(f.window.selectionLine(0).style, LineStyle::Solid);
    SendMouse(area, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {250, 120});
    SendMouse(area, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {300, 150});
    SendMouse(area, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton | Qt::RightButton, {260, 170});
    QCOMPARE(EdgesOf(f.window.selection()), Rectangle(200, 100, 250, 150));

    // Released beyond the right edge: the run gets the point as it is, not clamped.
    SendMouse(area, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, {300, 150});
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(f.window.selectionLine(i).style, LineStyle::Dotted);
      QVERIFY(f.window.selectionLine(i).visible);
    }
    QCOMPARE(EdgesOf(f.window.selection()), Rectangle(200, 100, 250, 150));

    // A new press makes the lines solid again, whatever the button.
    SendMouse(area, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, {10, 10});
    QCOMPARE(f.window.selectionLine(2).style, LineStyle::Solid);
    QCOMPARE(EdgesOf(f.window.selection()), Rectangle(10, 10, 10, 10));
  }

  void pressOnTheHintLabelReachesTheArea() {
    WindowFixture f;
    const QPoint onLabel = f.window.screenshotHint().geometry().center();
    SendMouse(f.window.screenshotArea(), QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, onLabel);
    QCOMPARE(f.window.selection().AnchorX(), float(onLabel.x()));
  }

  void runWithoutAFontOnlyDotsTheLinesAndClearsMarks() {
    WindowFixture f;
    f.window.textBox().SetText(u"kept");
    f.window.screenshotArea().SetPixel(3, 3, 0x123456);
    f.window.startSelection(2, 2);
    f.window.readSelection(9, 9);
    QCOMPARE(f.window.selectionLine(1).style, LineStyle::Dotted);
    QVERIFY(f.window.screenshotArea().ReadPixel(3, 3) != 0x123456);
    QVERIFY(f.window.textBox().Text() == u"kept");
    QCOMPARE(f.window.choices().lastCornerX, 0.0f);
  }

  void runWhileTheLinesAreHiddenLeavesThemHidden() {
    WindowFixture f;
    f.window.readSelection(0, 0);
    QCOMPARE(f.window.selectionLine(0).style, LineStyle::Dotted);
    QVERIFY(!f.window.selectionLine(0).visible);
  }
};

QTEST_MAIN(SelectionTest)
#include "selection_test.moc"
