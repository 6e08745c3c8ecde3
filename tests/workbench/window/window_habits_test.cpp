// The window as people expect a desktop program to behave: typing in the text box is
// safe, a new picture leaves nothing of the last one behind, the window resizes, files
// are dropped and reopened from File, the status bar says what happened, and readings
// that found nothing are neither copied nor sent.

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QUrl>

#include "workbench/core/recent_files.h"
#include "workbench/window/scrolled_picture.h"
#include "tests/support/nftr_builder.h"
#include "tests/workbench/window/scene_fixture.h"

using namespace vireon;
using namespace vireon::testing;

namespace {

QString WriteFont(const WindowFixture& f, const QString& name = QStringLiteral("letters.nftr")) {
  const QString path = f.FilePath(name);
  MakeNftrBuilder(BlockLetters()).WriteTo(QFile::encodeName(path).toStdString());
  return path;
}

QString WritePicture(const WindowFixture& f, const Picture& picture, const QString& name) {
  const QString path = f.FilePath(name);
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(BmpFile(picture, 24));
  return path;
}

// A shown, active window with a font and the two-line scene read once.
void ReadScene(WindowFixture& f) {
  QVERIFY(f.window.loadFontFile(WriteFont(f)));
  LoadScreenshot(f, TwoLineScene(256, 384, 10, 10));
  DragOnArea(f, {9, 5}, {120, 30});
  QCOMPARE(TextBox(f), QStringLiteral("HELLO\r\nWORLD\r\n"));
}

// Files dragged over the window and let go: the window takes the drag, and the drop
// hands the files to openFiles (Qt delivers a drop only to the widget the drag entered,
// which a test cannot fake, so the files go there directly).
void Drop(MainWindow& window, const QStringList& paths) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& path : paths) urls.push_back(QUrl::fromLocalFile(path));
  data.setUrls(urls);
  QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  enter.setAccepted(false);
  QApplication::sendEvent(&window, &enter);
  QVERIFY(enter.isAccepted());
  window.openFiles(paths);
}

QStringList Captions(const QMenu& menu) {
  QStringList captions;
  for (const QAction* action : menu.actions()) captions.push_back(action->text());
  return captions;
}

}  // namespace

class WindowHabitsTest : public QObject {
  Q_OBJECT

 private slots:
  // Keys the text box edits with stay in it; shortcuts it has no use for still work.
  void textBoxKeepsItsEditingKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("reachesTheMenu");
    QTest::newRow("Delete") << int(Qt::Key_Delete) << int(Qt::NoModifier) << false;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier) << false;
    QTest::newRow("Left") << int(Qt::Key_Left) << int(Qt::NoModifier) << false;
    QTest::newRow("End") << int(Qt::Key_End) << int(Qt::NoModifier) << false;
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier) << false;
    QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier) << false;
    QTest::newRow("F3") << int(Qt::Key_F3) << int(Qt::NoModifier) << true;
    QTest::newRow("Ctrl+F4") << int(Qt::Key_F4) << int(Qt::ControlModifier) << true;
    QTest::newRow("Shift+F2") << int(Qt::Key_F2) << int(Qt::ShiftModifier) << true;
  }
  void textBoxKeepsItsEditingKeys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, reachesTheMenu);
    WindowFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    ReadScene(f);
    f.settings.writes.clear();
    f.settings.events.clear();
    UnicodeTextBox& box = f.window.textBox();
    box.setFocus();
    box.moveCursor(QTextCursor::End);
    QTest::keyClicks(&box, QStringLiteral("!"));
    QVERIFY(TextBox(f).endsWith(QStringLiteral("!")));

    QTest::keyClick(&box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QVERIFY(!f.window.reversedColorsAction().isChecked());
    QCOMPARE(!f.settings.writes.empty(), reachesTheMenu);
    // Nothing was read again over the edit.
    if (!reachesTheMenu) QVERIFY(f.settings.events.empty());
  }

  void typedCorrectionsAreTheText() {
    WindowFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    ReadScene(f);
    UnicodeTextBox& box = f.window.textBox();
    box.setFocus();
    box.moveCursor(QTextCursor::End);
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClicks(&box, QStringLiteral("!"));
    QCOMPARE(TextBox(f), QStringLiteral("HELLO\r\nWORL!"));
  }

  // A new picture clears the selection, the text and the marks; a new font keeps the
  // selection and reads it again.
  void newPictureClearsTheLastReading() {
    WindowFixture f;
    ReadScene(f);
    QVERIFY(f.window.screenshotArea().Surface().MarkedCount() > 0);
    LoadScreenshot(f, Picture(100, 50, kSceneWhite), QStringLiteral("other.bmp"));
    QCOMPARE(TextBox(f), QString());
    QCOMPARE(f.window.screenshotArea().Surface().MarkedCount(), std::size_t{0});
    QVERIFY(f.window.screenshotArea().Overlay().empty());
    for (int line = 0; line < 4; ++line) QVERIFY(!f.window.selectionLine(line).visible);
    QCOMPARE(f.window.readingStatus().text(), QString());
  }

  void newFontReadsTheSelectionAgain() {
    WindowFixture f;
    ReadScene(f);
    f.window.textBox().SetText(u"");
    QVERIFY(f.window.loadFontFile(WriteFont(f, QStringLiteral("again.nftr"))));
    QCOMPARE(TextBox(f), QStringLiteral("HELLO\r\nWORLD\r\n"));
    QCOMPARE(f.window.selection().AnchorX(), 9.0f);
  }

  void joinLinesReformatsTheTextShown() {
    WindowFixture f;
    ReadScene(f);
    f.window.joinLinesAction().trigger();
    QCOMPARE(TextBox(f), QStringLiteral("HELLO WORLD"));
    f.window.joinLinesAction().trigger();
    QCOMPARE(TextBox(f), QStringLiteral("HELLO\r\nWORLD\r\n"));
  }

  // At its start the window looks as it always did; it grows, and so does the area.
  void windowResizesWithTheScreenshotArea() {
    WindowFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QCOMPARE(f.window.screenshotArea().size(), QSize(256, 384));
    QCOMPARE(f.window.textBox().width(), 256);
    QVERIFY(!f.window.screenshotView().HorizontalBar().isVisible());
    QVERIFY(!f.window.screenshotView().VerticalBar().isVisible());

    f.window.resize(f.window.width() + 200, f.window.height() + 100);
    QTest::qWait(0);
    QCOMPARE(f.window.screenshotView().size(), QSize(256 + 200, 384 + 100));
    QCOMPARE(f.window.fontStripView().height(), 112);
    // The surface, and so every reading, keeps its size.
    QCOMPARE(f.window.screenshotArea().ScaleWidth(), 256);
  }

  void largePictureGetsScrollBars() {
    WindowFixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    LoadScreenshot(f, TwoLineScene(512, 768, 400, 700));
    QTest::qWait(0);
    QScrollBar& down = f.window.screenshotView().VerticalBar();
    QVERIFY(down.isVisible());
    QVERIFY(f.window.screenshotView().HorizontalBar().isVisible());
    down.setValue(down.maximum());
    QCOMPARE(f.window.screenshotArea().ScrollY(), 768 - f.window.screenshotArea().height());
  }

  // The strip keeps 70 glyphs a row but grows to show every one whole, in its shades.
  void fontStripShowsEveryGlyphWholeInItsShades() {
    WindowFixture f;
    NftrBuilder builder;
    builder.BitsPerPixel(2).Cell(14, 16, 56);
    // 150 glyphs: three rows; a descender in the cell's last row, three shades.
    std::vector<std::string> rows(16, std::string(14, '0'));
    rows[0] = "12300000000000";
    rows[15] = "30000000000003";
    for (int glyph = 0; glyph < 150; ++glyph) builder.ShadedGlyph(rows);
    builder.MapDirect(0x4E00, 0x4E00 + 149, 0);
    const QString path = f.FilePath(QStringLiteral("shaded.nftr"));
    builder.WriteTo(QFile::encodeName(path).toStdString());
    QVERIFY(f.window.loadFontFile(path));
    QVERIFY2(f.window.hasExactFont(), qPrintable(f.window.exactFontProblem()));

    const FontStrip& strip = f.window.fontStrip();
    QCOMPARE(strip.ScaleWidth(), 70 * 15);
    QCOMPARE(strip.ScaleHeight(), FontStrip::kMinimumHeight);  // three rows of 17 fit
    const auto grey = [](int level) { return PackColor(level, level, level); };
    // The last glyph of the first row, at the right edge the old strip cut off.
    const int left = 69 * 15;
    QCOMPARE(strip.ReadPixel(left + 0, 0), grey(85));
    QCOMPARE(strip.ReadPixel(left + 1, 0), grey(170));
    QCOMPARE(strip.ReadPixel(left + 2, 0), grey(255));
    QCOMPARE(strip.ReadPixel(left + 13, 15), grey(255));
    QCOMPARE(strip.ReadPixel(left + 14, 15), 0);  // the blank column between cells
    // The third row's glyphs, descenders included.
    QCOMPARE(strip.ReadPixel(0, 2 * 17 + 15), grey(255));

    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QScrollBar* across = f.window.fontStripView().horizontalScrollBar();
    QVERIFY(across->isVisible());
    across->setValue(across->maximum());
    QCOMPARE(f.window.fontStrip().mapTo(&f.window.fontStripView(), QPoint(strip.ScaleWidth(), 0)).x(),
             f.window.fontStripView().viewport()->width());
  }

  // Dropped files: a font by its tag, whatever its name; pictures after it.
  void droppedFilesAreLoaded() {
    WindowFixture f;
    const QString font = WriteFont(f, QStringLiteral("font.bin"));
    const QString picture = WritePicture(f, TwoLineScene(256, 384, 10, 10), QStringLiteral("shot.bmp"));
    Drop(f.window, {picture, font});
    QVERIFY(f.window.readingService().ClassicFont().IsLoaded());
    QVERIFY(f.window.screenshotArea().HasPicture());
    QVERIFY(f.dialogs.messages.empty());
  }

  void severalDroppedPicturesAreEachReadWhole() {
    WindowFixture f;
    QVERIFY(f.window.loadFontFile(WriteFont(f)));
    const QString first = WritePicture(f, TwoLineScene(256, 384, 10, 10), QStringLiteral("one.bmp"));
    const QString second = WritePicture(f, TwoLineScene(256, 384, 40, 200), QStringLiteral("two.bmp"));
    Drop(f.window, {first, second});
    QCOMPARE(TextBox(f), QStringLiteral("==> one.bmp <==\r\nHELLO\r\n\r\nWORLD\r\n==> two.bmp <==\r\nHELLO\r\n\r\nWORLD\r\n"));
  }

  void recentFilesAreOfferedAndKept() {
    WindowFixture f;
    const QString font = WriteFont(f);
    QVERIFY(f.window.loadFontFile(font));
    for (int i = 1; i <= 9; ++i) {
      LoadScreenshot(f, Picture(10, 10, kSceneWhite), QStringLiteral("shot%1.bmp").arg(i));
    }
    QCOMPARE(Captions(f.window.recentFontsMenu()), QStringList{QStringLiteral("&1 letters.nftr")});
    const QStringList pictures = Captions(f.window.recentPicturesMenu());
    QCOMPARE(pictures.size(), 8);
    QCOMPARE(pictures.front(), QStringLiteral("&1 shot9.bmp"));
    QCOMPARE(pictures.back(), QStringLiteral("&8 shot2.bmp"));
    QCOMPARE(f.settings.ReadIni(kRecentSection, "Font1"), QFile::encodeName(font).toStdString());

    // Chosen again from the menu; a file since removed is said once and leaves the list.
    f.window.recentPicturesMenu().actions().at(3)->trigger();
    QCOMPARE(Captions(f.window.recentPicturesMenu()).front(), QStringLiteral("&1 shot6.bmp"));
    QFile::remove(f.FilePath(QStringLiteral("shot5.bmp")));
    f.window.recentPicturesMenu().actions().at(4)->trigger();
    QCOMPARE(f.dialogs.messages.size(), std::size_t{1});
    QCOMPARE(Captions(f.window.recentPicturesMenu()).size(), 7);

    // The next window starts with the same lists.
    ObservedWindow next(f.dialogs, f.settings);
    QCOMPARE(Captions(next.recentPicturesMenu()).size(), 7);
  }

  // The status bar: font, picture, and the last reading or why it found nothing.
  void statusBarSaysWhatHappened_data() {
    QTest::addColumn<QRect>("selection");
    QTest::addColumn<bool>("exact");
    QTest::addColumn<QString>("reading");
    QTest::newRow("read") << QRect(QPoint(9, 5), QPoint(120, 30)) << false << "10 characters in";
    QTest::newRow("blank area, classic") << QRect(QPoint(150, 150), QPoint(200, 200)) << false << "Nothing read (no ink)";
    QTest::newRow("blank area, exact") << QRect(QPoint(150, 150), QPoint(200, 200)) << true << "Nothing read (no ink)";
  }
  void statusBarSaysWhatHappened() {
    QFETCH(QRect, selection);
    QFETCH(bool, exact);
    QFETCH(QString, reading);
    WindowFixture f;
    QVERIFY(f.window.loadFontFile(WriteFont(f)));
    LoadScreenshot(f, TwoLineScene(256, 384, 10, 10));
    QVERIFY2(f.window.fontStatus().text().startsWith(QStringLiteral("letters.nftr: ")), qPrintable(f.window.fontStatus().text()));
    QCOMPARE(f.window.pictureStatus().text(), QStringLiteral("256 x 384 pixels"));
    if (exact) f.window.exactMatchAction().trigger();
    DragOnArea(f, selection.topLeft(), selection.bottomRight());
    QVERIFY2(f.window.readingStatus().text().startsWith(reading), qPrintable(f.window.readingStatus().text()));
    QVERIFY(f.window.readingStatus().text().endsWith(QStringLiteral(" ms")));
  }

  // A reading that found nothing is neither copied nor sent.
  void emptyReadingLeavesTheClipboard() {
    WindowFixture f;
    QVERIFY(f.window.loadFontFile(WriteFont(f)));
    LoadScreenshot(f, TwoLineScene(256, 384, 10, 10));
    f.window.copyReadingsAction().trigger();
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's own"));
    DragOnArea(f, {150, 150}, {200, 200});
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("the user's own"));
    DragOnArea(f, {9, 5}, {120, 30});
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("HELLO\nWORLD"));
  }
};

QTEST_MAIN(WindowHabitsTest)
#include "window_habits_test.moc"
