// The capture overlay driven through real Qt events, without reading the screen: the
// overlay gets a made-up picture and a recording main window. Positions are written in
// device pixels and turned into the logical positions Qt delivers, so the same cases
// check the conversion on a scaled screen (the suite also runs with QT_SCALE_FACTOR=2).

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "capture/capture_overlay.h"
#include "tests/capture/recording_hand_over.h"

Q_DECLARE_METATYPE(std::vector<std::string>)

namespace vireon {
namespace {

using testing::NumberedPicture;
using testing::RecordingHandOver;

Color ColorAt(const QImage& image, int x, int y) {
  const QRgb rgb = image.pixel(x, y);
  return PackColor(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

}  // namespace

class CaptureOverlayTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<RecordingHandOver> main_;
  std::unique_ptr<CaptureOverlay> overlay_;

  CaptureOverlay& Overlay() { return *overlay_; }

  QPointF Logical(QPoint device) const {
    const qreal ratio = overlay_->screen()->devicePixelRatio();
    return {device.x() / ratio, device.y() / ratio};
  }

  void Send(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint device,
            Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPointF local = Logical(device);
    QMouseEvent event(type, local, overlay_->mapToGlobal(local), button, held, modifiers);
    QApplication::sendEvent(overlay_.get(), &event);
  }
  void Press(QPoint device, Qt::MouseButton button = Qt::LeftButton) {
    Send(QEvent::MouseButtonPress, button, button, device);
  }
  void Move(QPoint device, Qt::MouseButtons held) { Send(QEvent::MouseMove, Qt::NoButton, held, device); }
  void Release(QPoint device, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {}) {
    Send(QEvent::MouseButtonRelease, button, Qt::NoButton, device, modifiers);
  }

  // The four lines of a rectangle from the anchor to the drag corner, in line order.
  static std::vector<QLineF> Rectangle(QPoint anchor, QPoint corner) {
    return {QLineF(anchor.x(), anchor.y(), corner.x(), anchor.y()), QLineF(corner.x(), anchor.y(), corner.x(), corner.y()),
            QLineF(anchor.x(), anchor.y(), anchor.x(), corner.y()), QLineF(anchor.x(), corner.y(), corner.x(), corner.y())};
  }

  void VerifyLines(const std::vector<QLineF>& expected) {
    for (int i = 0; i < 4; ++i) {
      const SelectionLine& line = Overlay().selectionLine(i);
      QCOMPARE(QLineF(line.X1, line.Y1, line.X2, line.Y2), expected[static_cast<std::size_t>(i)]);
      QVERIFY(line.visible);
      QCOMPARE(line.style, LineStyle::Solid);
    }
  }

 private slots:
  void init() {
    main_ = std::make_unique<RecordingHandOver>(200, 150);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QSize device = screen->geometry().size() * screen->devicePixelRatio();
    overlay_ = std::make_unique<CaptureOverlay>(NumberedPicture(device.width(), device.height()), *main_);
    overlay_->show();
  }

  void cleanup() {
    overlay_.reset();
    main_.reset();
  }

  void coversTheScreenInDevicePixels() {
    QScreen* screen = QGuiApplication::primaryScreen();
    // The scaled run is only worth something if the scaling took effect.
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
      QCOMPARE(screen->devicePixelRatio(), qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    }
    QCOMPARE(Overlay().deviceWidth(), qRound(screen->geometry().width() * screen->devicePixelRatio()));
    QCOMPARE(Overlay().deviceHeight(), qRound(screen->geometry().height() * screen->devicePixelRatio()));
    QCOMPARE(Overlay().geometry(), screen->geometry());
    QVERIFY(Overlay().windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(Overlay().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Tool windows are kept out of the task bar.
    QCOMPARE(Overlay().windowType(), Qt::Tool);
  }

  void linesStartHiddenAndSolid() {
    for (int i = 0; i < 4; ++i) {
      QVERIFY(!Overlay().selectionLine(i).visible);
      QCOMPARE(Overlay().selectionLine(i).style, LineStyle::Solid);
    }
  }

  void showsThePictureOnePixelPerDevicePixelAndTheLinesAboveIt() {
    Press(QPoint(100, 80));
    Move(QPoint(150, 120), Qt::LeftButton);
    const QImage shown = Overlay().grab().toImage();
    QCOMPARE(shown.size(), QSize(Overlay().deviceWidth(), Overlay().deviceHeight()));
    const Picture& picture = Overlay().capturedPicture();
    for (const QPoint at : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(125, 100), QPoint(151, 121),
                            QPoint(picture.width - 1, picture.height - 1)}) {
      QCOMPARE(ColorAt(shown, at.x(), at.y()), picture.At(at.x(), at.y()));
    }
    // Each edge runs through its row or column of device pixels.
    const Color red = PackColor(255, 0, 0);
    QCOMPARE(ColorAt(shown, 125, 80), red);
    QCOMPARE(ColorAt(shown, 150, 100), red);
    QCOMPARE(ColorAt(shown, 100, 100), red);
    QCOMPARE(ColorAt(shown, 125, 120), red);
  }

  void dragFollowsThePointerWhateverButtonsAreHeld_data() {
    QTest::addColumn<Qt::MouseButtons>("held");
    QTest::newRow("left") << Qt::MouseButtons(Qt::LeftButton);
    QTest::newRow("right") << Qt::MouseButtons(Qt::RightButton);
    QTest::newRow("middle") << Qt::MouseButtons(Qt::MiddleButton);
    QTest::newRow("left and right") << (Qt::LeftButton | Qt::RightButton);
    QTest::newRow("none") << Qt::MouseButtons();
  }

  void dragFollowsThePointerWhateverButtonsAreHeld() {
    QFETCH(Qt::MouseButtons, held);
    Press(QPoint(100, 80));
    VerifyLines(Rectangle(QPoint(100, 80), QPoint(100, 80)));
    Move(QPoint(150, 120), held);
    VerifyLines(Rectangle(QPoint(100, 80), QPoint(150, 120)));
    Move(QPoint(40, 30), held);
    VerifyLines(Rectangle(QPoint(100, 80), QPoint(40, 30)));
  }

  void dragCornerStaysInsideTheScreen() {
    const int width = Overlay().deviceWidth();
    const int height = Overlay().deviceHeight();
    Press(QPoint(100, 80));
    Move(QPoint(150, 120), Qt::LeftButton);
    Move(QPoint(width, 130), Qt::LeftButton);
    VerifyLines(Rectangle(QPoint(100, 80), QPoint(150, 130)));
    Move(QPoint(width - 2, height), Qt::LeftButton);
    VerifyLines(Rectangle(QPoint(100, 80), QPoint(width - 2, 130)));
    Move(QPoint(0, 0), Qt::LeftButton);
    VerifyLines(Rectangle(QPoint(100, 80), QPoint(width - 2, 130)));
  }

  void releaseHandsOverAndCloses_data() {
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<std::vector<std::string>>("expected");
    const std::vector<std::string> pasted{
        "hide lines",  "remove picture", "hide hint", "paint 3x5 from 10,20 at 0,0", "set picture 200x150",
        "anchor 0,0", "run button 2 shift 1 at 2,4"};
    const std::vector<std::string> nothingPasted{"hide lines", "remove picture", "hide hint"};
    QTest::newRow("down and right") << QPoint(10, 20) << QPoint(13, 25) << pasted;
    QTest::newRow("up and left") << QPoint(13, 25) << QPoint(10, 20) << pasted;
    QTest::newRow("click") << QPoint(10, 20) << QPoint(10, 20) << nothingPasted;
    QTest::newRow("horizontal") << QPoint(10, 20) << QPoint(40, 20) << nothingPasted;
    QTest::newRow("vertical") << QPoint(10, 20) << QPoint(10, 44) << nothingPasted;
  }

  void releaseHandsOverAndCloses() {
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(std::vector<std::string>, expected);
    Press(from, Qt::RightButton);
    Move(to, Qt::RightButton);
    Release(to, Qt::RightButton, Qt::ShiftModifier);
    QCOMPARE(main_->log, expected);
    QVERIFY(Overlay().isFinished());
    QVERIFY(!Overlay().isVisible());
    QCOMPARE(Overlay().result(), int(QDialog::Accepted));
    for (int i = 0; i < 4; ++i) QVERIFY(!Overlay().selectionLine(i).visible);
    // A second button let go after the overlay closed hands nothing over again.
    Release(to, Qt::LeftButton);
    QCOMPARE(main_->log, expected);
  }

  void escapeDuringADragClosesWithoutTouchingTheMainWindow() {
    Press(QPoint(10, 20));
    Move(QPoint(60, 70), Qt::LeftButton);
    QTest::keyClick(&Overlay(), Qt::Key_Escape);
    QVERIFY(Overlay().isFinished());
    QCOMPARE(Overlay().result(), int(QDialog::Rejected));
    Release(QPoint(60, 70));
    QVERIFY(main_->log.empty());
    QVERIFY(main_->Area().HasPicture());
  }

  void otherKeysAreIgnored() {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_A, Qt::Key_Backspace}) {
      QTest::keyClick(&Overlay(), key);
      QVERIFY2(!Overlay().isFinished(), qPrintable(QString::number(key, 16)));
    }
    QVERIFY(Overlay().isVisible());
    QVERIFY(main_->log.empty());
  }
};

}  // namespace vireon

QTEST_MAIN(vireon::CaptureOverlayTest)
#include "capture_overlay_test.moc"
