// The capture command end to end on a virtual X screen: a window shows drawn text, the
// command captures the real screen, the test drags over the overlay, and the main window
// must hold the picked pixels and the text read from them.

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "tests/support/draw_text.h"
#include "tests/support/nftr_builder.h"
#include "capture/capture_overlay.h"
#include "app/main_window_capture.h"
#include "capture/screen_grabber.h"
#include "tests/workbench/window/window_fixture.h"

using namespace vireon;
using namespace vireon::testing;

namespace {

constexpr Color kWhite = 0xFFFFFF;
constexpr Color kInk = 0x000000;

// `first` over `second` at (10, 10) and (10, 20), two blank columns between letters, on a
// white picture that a window shows at the screen's origin.
Picture DrawnText(std::u16string_view first = u"HELLO", std::u16string_view second = u"WORLD") {
  Picture picture(160, 40, kWhite);
  const TestFont font = BlockLetters();
  DrawText(picture, font, first, 10, 10, kInk, 2);
  DrawText(picture, font, second, 10, 20, kInk, 2);
  return picture;
}

QImage ImageOf(const Picture& picture) {
  QImage image(picture.width, picture.height, QImage::Format_RGB32);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const Color c = picture.At(x, y);
      image.setPixel(x, y, qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    }
  }
  return image;
}

bool ScreenShows(const Picture& picture) {
  const Result<Picture> screen = GrabScreen();
  if (!screen) return false;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (screen.value().At(x, y) != picture.At(x, y)) return false;
    }
  }
  return true;
}

}  // namespace

class ScreenCaptureTest : public QObject {
  Q_OBJECT

 private:
  Picture text_ = DrawnText();
  std::unique_ptr<QLabel> shown_;
  std::unique_ptr<WindowFixture> f_;

  // Runs the capture command; `steps` are done on the overlay once it is up. Should the
  // overlay stay open regardless, it is closed after a while so the test fails instead
  // of hanging.
  void Capture(const std::function<void(CaptureOverlay&)>& steps) {
    bool done = false;
    QTimer driver;
    driver.setInterval(10);
    QObject::connect(&driver, &QTimer::timeout, [&] {
      auto* overlay = qobject_cast<CaptureOverlay*>(QApplication::activeModalWidget());
      if (overlay == nullptr || !overlay->isVisible() || done) return;
      done = true;
      steps(*overlay);
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
      if (auto* overlay = qobject_cast<CaptureOverlay*>(QApplication::activeModalWidget())) overlay->reject();
    });
    driver.start();
    watchdog.start(10000);
    f_->window.captureScreenAction().trigger();
    // The command runs once the menu it was chosen from has closed.
    QTRY_VERIFY2_WITH_TIMEOUT(done && QApplication::activeModalWidget() == nullptr, "the capture overlay was never shown",
                              12000);
    QVERIFY2(watchdog.isActive(), "the capture overlay did not close by itself");
  }

  static void Drag(CaptureOverlay& overlay, QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton) {
    SendMouse(overlay, QEvent::MouseButtonPress, button, button, from);
    SendMouse(overlay, QEvent::MouseMove, Qt::NoButton, button, (from + to) / 2);
    SendMouse(overlay, QEvent::MouseMove, Qt::NoButton, button, to);
    SendMouse(overlay, QEvent::MouseButtonRelease, button, Qt::NoButton, to);
  }

  // Shows `picture` at the screen's origin instead of the drawn text, until the screen shows it.
  void ShowOnScreen(const Picture& picture) {
    shown_->setPixmap(QPixmap::fromImage(ImageOf(picture)));
    QTRY_VERIFY_WITH_TIMEOUT(ScreenShows(picture), 5000);
  }

  // The main window's picture must be the w x h area of the drawn text at (left, top),
  // over the screenshot area's background everywhere else.
  void VerifyMainPicture(int left, int top, int width, int height) {
    VerifyMainPicture(text_, left, top, width, height);
  }
  void VerifyMainPicture(const Picture& source, int left, int top, int width, int height) {
    const std::optional<Picture>& picture = f_->window.screenshotArea().Surface().CurrentPicture();
    QVERIFY(picture.has_value());
    const Color background = f_->window.screenshotArea().Background();
    for (int y = 0; y < picture->height; ++y) {
      for (int x = 0; x < picture->width; ++x) {
        const Color expected = (x < width && y < height) ? source.At(left + x, top + y) : background;
        if (picture->At(x, y) != expected) QFAIL(qPrintable(QStringLiteral("picture pixel %1, %2").arg(x).arg(y)));
      }
    }
  }

 private slots:
  void initTestCase() {
    QVERIFY2(QGuiApplication::platformName() == QStringLiteral("xcb"), "these tests need the X server the script starts");
    shown_ = std::make_unique<QLabel>();
    shown_->setWindowFlags(Qt::FramelessWindowHint);
    shown_->setPixmap(QPixmap::fromImage(ImageOf(text_)));
    shown_->setGeometry(0, 0, text_.width, text_.height);
    shown_->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown_.get()));
    QTRY_VERIFY_WITH_TIMEOUT(ScreenShows(text_), 5000);
  }

  void init() {
    f_ = std::make_unique<WindowFixture>();
    InstallScreenCapture(f_->window);
    f_->window.readingService().UseClassicFont(MakeNftrFont(BlockLetters()));
    f_->window.move(300, 100);
    f_->window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f_->window));
  }

  void cleanup() {
    f_.reset();
    ShowOnScreen(text_);
  }

  void grabScreenReadsThePrimaryScreenPixelForPixel() {
    const Result<Picture> screen = GrabScreen();
    QVERIFY2(screen.ok(), screen.error().c_str());
    QCOMPARE(screen.value().width, 1024);
    QCOMPARE(screen.value().height, 768);
    QVERIFY(ScreenShows(text_));
  }

  void dragOverTheTextReadsIt_data() {
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    // The run cuts character boxes in steps of the thickness (2), so the rectangle's edges
    // are placed where those steps fall on the gaps around the letters.
    QTest::newRow("down and to the right") << QPoint(6, 5) << QPoint(81, 30);
    QTest::newRow("up and to the left") << QPoint(81, 30) << QPoint(6, 5);
  }

  void dragOverTheTextReadsIt() {
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    Capture([&](CaptureOverlay& overlay) { Drag(overlay, from, to); });

    VerifyMainPicture(6, 5, 75, 25);
    QCOMPARE(f_->window.selection().AnchorX(), 0.0F);
    QCOMPARE(f_->window.selection().AnchorY(), 0.0F);
    for (int i = 0; i < 4; ++i) QVERIFY(!f_->window.selectionLine(i).visible);
    QCOMPARE(f_->window.choices().lastCornerX, 74.0F);
    QCOMPARE(f_->window.choices().lastCornerY, 24.0F);
    QCOMPARE(QString::fromStdU16String(f_->window.textBox().Text()), QStringLiteral("HELLO\r\nWORLD\r\n"));
    QVERIFY(f_->window.screenshotHint().isHidden());
    QVERIFY(f_->dialogs.messages.empty());
  }

  void smallDragPastesItsAreaAndRunsOnItsLastPixel_data() {
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::newRow("down and to the right") << QPoint(10, 20) << QPoint(13, 25);
    QTest::newRow("up and to the left") << QPoint(13, 25) << QPoint(10, 20);
  }

  void smallDragPastesItsAreaAndRunsOnItsLastPixel() {
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    Capture([&](CaptureOverlay& overlay) { Drag(overlay, from, to, Qt::RightButton); });

    VerifyMainPicture(10, 20, 3, 5);
    QCOMPARE(f_->window.choices().lastCornerX, 2.0F);
    QCOMPARE(f_->window.choices().lastCornerY, 4.0F);
  }

  void dragWithoutAreaEmptiesThePictureAndStartsNoRun_data() {
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::newRow("click") << QPoint(30, 12) << QPoint(30, 12);
    QTest::newRow("horizontal") << QPoint(5, 12) << QPoint(80, 12);
  }

  void dragWithoutAreaEmptiesThePictureAndStartsNoRun() {
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    f_->window.screenshotArea().SetPicture(text_);
    f_->window.textBox().SetText(u"EARLIER\r\n");
    f_->window.choices().lastCornerX = 77;
    f_->window.choices().lastCornerY = 33;

    Capture([&](CaptureOverlay& overlay) { Drag(overlay, from, to); });

    QVERIFY(!f_->window.screenshotArea().HasPicture());
    QVERIFY(f_->window.screenshotHint().isHidden());
    QCOMPARE(QString::fromStdU16String(f_->window.textBox().Text()), QStringLiteral("EARLIER\r\n"));
    QCOMPARE(f_->window.choices().lastCornerX, 77.0F);
    QCOMPARE(f_->window.choices().lastCornerY, 33.0F);
  }

  // Real pointer and key events from the X server, as a user makes them.
  void realInputFromTheServerReachesTheOverlay() {
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) QSKIP("xdotool is not installed");
    Capture([](CaptureOverlay&) {
      QProcess::startDetached(QStringLiteral("xdotool"),
                              QStringList{"mousemove", "6", "5", "mousedown", "1", "mousemove", "40", "20",
                                          "mousemove", "81", "30", "mouseup", "1"});
    });
    VerifyMainPicture(6, 5, 75, 25);
    QCOMPARE(QString::fromStdU16String(f_->window.textBox().Text()), QStringLiteral("HELLO\r\nWORLD\r\n"));
  }

  void realEscapeFromTheServerClosesTheOverlay() {
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) QSKIP("xdotool is not installed");
    const Picture before = f_->window.screenshotArea().Image();
    Capture([](CaptureOverlay&) {
      QProcess::startDetached(QStringLiteral("xdotool"),
                              QStringList{"mousemove", "6", "5", "mousedown", "1", "mousemove", "40", "20", "key",
                                          "Escape", "mouseup", "1"});
    });
    QVERIFY(f_->window.screenshotArea().Image().pixels == before.pixels);
    QCOMPARE(f_->window.choices().lastCornerX, 0.0F);
  }

  void escapeDuringADragChangesNothing() {
    f_->window.startSelection(4, 6);
    f_->window.dragSelection(1, 50, 40);
    const std::array<SelectionLine, 4> lines = f_->window.selection().Lines();
    const Picture before = f_->window.screenshotArea().Image();
    const bool hintShown = !f_->window.screenshotHint().isHidden();

    Capture([](CaptureOverlay& overlay) {
      SendMouse(overlay, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, QPoint(5, 5));
      SendMouse(overlay, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, QPoint(80, 30));
      QTest::keyClick(&overlay, Qt::Key_Escape);
    });

    QVERIFY(f_->window.selection().Lines() == lines);
    QVERIFY(f_->window.screenshotArea().Image().pixels == before.pixels);
    QCOMPARE(!f_->window.screenshotHint().isHidden(), hintShown);
    QCOMPARE(f_->window.choices().lastCornerX, 0.0F);
  }

  // The game shows its next lines; Capture Again, chosen from the Tools menu where that
  // menu lies over the captured area, reads them with the selection the user made in the
  // screenshot area, and the menu is not in the picture.
  void captureAgainReadsTheSameAreaWithTheSameSelection() {
    QVERIFY(!f_->window.captureAgainAction().isEnabled());
    Capture([](CaptureOverlay& overlay) { Drag(overlay, QPoint(6, 5), QPoint(81, 30)); });
    QVERIFY(f_->window.captureAgainAction().isEnabled());
    // Only the first line: the area's rows 0 to 12.
    f_->window.startSelection(0, 0);
    f_->window.dragSelection(kLeftButton, 74, 12);
    f_->window.readSelection(74, 12);
    QCOMPARE(QString::fromStdU16String(f_->window.textBox().Text()), QStringLiteral("HELLO\r\n"));
    const Picture next = DrawnText(u"WORLD", u"HELLO");
    ShowOnScreen(next);

    auto* tools = f_->window.findChild<QMenu*>(QStringLiteral("toolsMenu"));
    QVERIFY(tools != nullptr);
    tools->popup(QPoint(20, 8));
    QVERIFY(QTest::qWaitForWindowExposed(tools));
    QTRY_VERIFY2_WITH_TIMEOUT(!ScreenShows(next), "the menu should cover the area", 5000);
    QTest::mouseClick(tools, Qt::LeftButton, Qt::NoModifier, tools->actionGeometry(&f_->window.captureAgainAction()).center());

    QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdU16String(f_->window.textBox().Text()), QStringLiteral("WORLD\r\n"), 5000);
    VerifyMainPicture(next, 6, 5, 75, 25);
    QCOMPARE(f_->window.selection().AnchorX(), 0.0F);
    QCOMPARE(f_->window.choices().lastCornerX, 74.0F);
    QCOMPARE(f_->window.choices().lastCornerY, 12.0F);
    QVERIFY(f_->dialogs.messages.empty());
  }

  void captureAgainKeyRepeatsTheLastArea() {
    Capture([](CaptureOverlay& overlay) { Drag(overlay, QPoint(6, 5), QPoint(81, 30)); });
    const Picture next = DrawnText(u"WORLD", u"HELLO");
    ShowOnScreen(next);
    f_->window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f_->window));
    QTest::keyClick(&f_->window, Qt::Key_R, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdU16String(f_->window.textBox().Text()), QStringLiteral("WORLD\r\nHELLO\r\n"),
                              5000);
    VerifyMainPicture(next, 6, 5, 75, 25);
  }
  // After Read Whole Screen, Capture Again reads the new capture whole, not the selection
  // drawn before it.
  void captureAgainAfterReadWholeScreenReadsItWhole() {
    const QString font = f_->FilePath(QStringLiteral("font.nftr"));
    MakeNftrBuilder(BlockLetters()).WriteTo(QFile::encodeName(font).toStdString());
    QVERIFY(f_->window.loadFontFile(font));
    Capture([](CaptureOverlay& overlay) { Drag(overlay, QPoint(6, 5), QPoint(81, 30)); });
    f_->window.startSelection(0, 0);
    f_->window.dragSelection(kLeftButton, 74, 12);
    f_->window.readSelection(74, 12);
    f_->window.readWholeScreenAction().trigger();
    // The lines stand a blank cell apart: two blocks.
    QCOMPARE(QString::fromStdU16String(f_->window.textBox().Text()), QStringLiteral("HELLO\r\n\r\nWORLD\r\n"));
    const Picture next = DrawnText(u"WORLD", u"HELLO");
    ShowOnScreen(next);

    f_->window.captureAgainAction().trigger();

    QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdU16String(f_->window.textBox().Text()), QStringLiteral("WORLD\r\n\r\nHELLO\r\n"), 5000);
    VerifyMainPicture(next, 6, 5, 75, 25);
    QVERIFY(f_->window.lastReadingWasWhole());
  }
};

QTEST_MAIN(ScreenCaptureTest)
#include "screen_capture_test.moc"
