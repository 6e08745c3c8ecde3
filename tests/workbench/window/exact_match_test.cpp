// "&Exact Match": runs with the exact engine, its marks, its font and its place in the
// settings file.

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QTest>

#include <algorithm>

#include "reading/marks.h"
#include "tests/support/draw_text.h"
#include "workbench/core/stored_settings.h"
#include "tests/support/render_text.h"
#include "tests/workbench/window/window_fixture.h"

using namespace vireon;
using namespace vireon::testing;

namespace {

constexpr Color kWhite = 0xFFFFFF;
constexpr Color kInk = 0x000000;
// What the classic engine marks black ink with, |0 - 0x7FFFFF|.
constexpr Color kBlackMark = 0x7FFFFF;
// The exact engine's marks are drawn over the ink, never into the picture.
const Color kReadMark = reading::BlendMark(kInk, reading::kReadMarkColor);
const Color kRedMark = reading::BlendMark(kInk, reading::kPlaceholderMarkColor);

// Block capitals laid out as a game does it: cells one pixel closer than the font's
// advance, so most letters stand one blank column apart, closer than the classic
// engine's thickness can part, and a space leaves a whole cell blank.
Picture RenderedLine(const TestFont& font, std::u16string_view text) {
  Result<DecodedFont> decoded = DecodeNftr(MakeNftrBuilder(font).Build(), "block letters");
  Picture picture(256, 384, kWhite);
  if (!decoded) {
    qWarning("%s", decoded.error().c_str());
    return picture;
  }
  TextStyle style;
  style.shades = {0, kInk};
  style.rule = PenRule::AdvanceWithLeft;
  style.spacing = -1;
  RenderText(picture, decoded.value(), text, 10, 10, style);
  return picture;
}

TestFont Without(TestFont font, char16_t code) {
  std::erase_if(font.glyphs, [code](const TestGlyph& glyph) { return glyph.code == code; });
  return font;
}

QString WriteFont(const WindowFixture& f, const NftrBuilder& builder, const QString& name = QStringLiteral("font.nftr")) {
  const QString path = f.FilePath(name);
  builder.WriteTo(QFile::encodeName(path).toStdString());
  return path;
}

void Drag(WindowFixture& f, QPoint from, QPoint to) {
  PictureBox& area = f.window.screenshotArea();
  SendMouse(area, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, from);
  SendMouse(area, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, to);
  SendMouse(area, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, to);
}

QString Text(WindowFixture& f) { return QString::fromStdU16String(f.window.textBox().Text()); }

// The lines of one section of the settings file, its header included.
QStringList SectionLines(const WindowFixture& f, const QString& section) {
  QFile file(f.SettingsPath());
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList lines;
  bool inside = false;
  for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(QLatin1Char('['))) {
      inside = trimmed.compare(QStringLiteral("[%1]").arg(section), Qt::CaseInsensitive) == 0;
    }
    if (inside && !trimmed.isEmpty()) lines << trimmed;
  }
  return lines;
}

// "HELLO WORLD" on the screenshot and a drag that covers it.
struct Scene {
  Picture picture;
  QPoint from{8, 8};
  QPoint to{110, 17};
};

// Draws the scene with the font `drawnWith` and loads the font `loaded` from a file.
Scene LoadScene(WindowFixture& f, const TestFont& drawnWith, const TestFont& loaded) {
  Scene scene{RenderedLine(drawnWith, u"HELLO WORLD")};
  f.window.screenshotArea().SetPicture(scene.picture);
  if (!f.window.loadFontFile(WriteFont(f, MakeNftrBuilder(loaded)))) qWarning("the font was not loaded");
  return scene;
}

// A desktop as Print Screen gives it: an emulator's black client area with both screens
// at 2x, 10 pixels apart, a line of block capitals on each, and block capitals on the
// wallpaper beside the window too. `screens` are the screens' boxes.
Picture DesktopShot(const TestFont& font, std::vector<PixelRect>& screens) {
  Picture desktop(1000, 900, PackColor(60, 110, 150));
  DrawText(desktop, font, u"WORLD", 20, 20, kInk, 2);
  for (int y = 40; y < 40 + 2 * 384 + 10 + 24; ++y) {
    for (int x = 300; x < 300 + 512 + 24; ++x) desktop.Set(x, y, 0);
  }
  const std::u16string_view lines[] = {u"HELLO", u"WORLD"};
  screens.clear();
  for (int screen = 0; screen < 2; ++screen) {
    Picture game(256, 192, kWhite);
    DrawText(game, font, lines[screen], 30, 50, kInk, 2);
    const Picture shown = Enlarge(game, 2);
    const int left = 312, top = 52 + screen * (384 + 10);
    for (int y = 0; y < shown.height; ++y) {
      for (int x = 0; x < shown.width; ++x) desktop.Set(left + x, top + y, shown.At(x, y));
    }
    screens.push_back(PixelRect::Sized(left, top, shown.width, shown.height));
  }
  return desktop;
}

}  // namespace

class ExactMatchTest : public QObject {
  Q_OBJECT

 private slots:
  // The capture commands come before it, the reading aids after it.
  void itemFollowsTheCaptureCommandsUnchecked() {
    WindowFixture f;
    const QMenu* tools = f.window.findChild<QMenu*>(QStringLiteral("toolsMenu"));
    QVERIFY(tools != nullptr);
    QCOMPARE(tools->actions().indexOf(&f.window.exactMatchAction()), tools->actions().indexOf(&f.window.captureAgainAction()) + 1);
    QCOMPARE(f.window.exactMatchAction().text(), QStringLiteral("&Exact Match"));
    QCOMPARE(f.window.exactMatchAction().shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    QVERIFY(f.window.exactMatchAction().isCheckable());
    QVERIFY(!f.window.exactMatchAction().isChecked());
    QVERIFY(f.window.autoOptimizeMenuAction().isEnabled());
  }

  // No drag: the exact engine finds the text on the whole picture, whichever engine the
  // drags use, and leaves the selection as it was.
  void readWholeScreenReadsWithoutADrag() {
    WindowFixture f;
    const TestFont font = BlockLetters();
    LoadScene(f, font, font);
    QCOMPARE(f.window.readWholeScreenAction().shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
    QVERIFY(!f.window.exactMatchAction().isChecked());

    f.window.readWholeScreenAction().trigger();

    QCOMPARE(Text(f), QStringLiteral("HELLO WORLD\r\n"));
    QVERIFY(!f.window.screenshotArea().Overlay().empty());
    QCOMPARE(f.window.screenshotArea().Surface().MarkedCount(), std::size_t{0});
    QVERIFY(f.dialogs.messages.empty());
    QCOMPARE(f.window.choices().lastCornerX, 0.0f);
  }

  // A whole desktop: the screens are found and framed, only their text is read, and each
  // block read is framed too, all drawn over the picture.
  void readWholeScreenOutlinesTheScreensOfADesktop() {
    WindowFixture f;
    const TestFont font = BlockLetters();
    std::vector<PixelRect> screens;
    f.window.screenshotArea().SetPicture(DesktopShot(font, screens));
    QVERIFY(f.window.loadFontFile(WriteFont(f, MakeNftrBuilder(font))));

    f.window.readWholeScreenAction().trigger();

    QCOMPARE(Text(f), QStringLiteral("HELLO\r\n\r\nWORLD\r\n"));
    const reading::Reading& read = f.window.lastReading();
    QCOMPARE(read.screens.size(), std::size_t{2});
    QCOMPARE(read.blocks->size(), std::size_t{2});
    const Picture shown = f.window.screenshotArea().ShownPicture();
    const Picture& picture = *f.window.screenshotArea().Surface().CurrentPicture();
    for (std::size_t i = 0; i < 2; ++i) {
      QCOMPARE(read.screens[i].box, screens[i]);
      QCOMPARE(read.screens[i].scale, 2.0);
      // The frame lies just outside the screen, blended over the black client area.
      const int x = screens[i].left - 1, y = (screens[i].top + screens[i].bottom) / 2;
      QCOMPARE(shown.At(x, y), reading::BlendMark(picture.At(x, y), reading::kScreenOutlineColor));
      QCOMPARE(shown.At(x + 1, y), picture.At(x + 1, y));
      const PixelRect& block = (*read.blocks)[i].box;
      QCOMPARE((*read.blocks)[i].screen, std::optional<std::size_t>(i));
      QCOMPARE(shown.At(block.left - 1, block.top), reading::BlendMark(picture.At(block.left - 1, block.top), reading::kBlockOutlineColor));
    }
    QCOMPARE(f.window.screenshotArea().Surface().MarkedCount(), std::size_t{0});
    QVERIFY(f.dialogs.messages.empty());
    QVERIFY(f.window.lastReadingWasWhole());
  }

  void readWholeScreenWithARefusedFontSaysWhyOnce() {
    WindowFixture f;
    const TestFont font = BlockLetters();
    f.window.screenshotArea().SetPicture(RenderedLine(font, u"HELLO"));
    QVERIFY(f.window.loadFontFile(WriteFont(f, MakeNftrBuilder(font).Version(0x0200))));
    f.window.textBox().SetText(u"earlier");

    f.window.readWholeScreenAction().trigger();
    f.window.readWholeScreenAction().trigger();

    QCOMPARE(f.dialogs.messages.size(), std::size_t{1});
    QCOMPARE(Text(f), QString());
    QCOMPARE(f.window.screenshotArea().Surface().MarkedCount(), std::size_t{0});
  }

  void dragReadsWhatTheClassicEngineCannot() {
    WindowFixture f;
    const TestFont font = BlockLetters();
    const Scene scene = LoadScene(f, font, font);
    QVERIFY(f.window.hasExactFont());

    Drag(f, scene.from, scene.to);
    const QString classic = Text(f);
    f.window.exactMatchAction().trigger();

    QCOMPARE(Text(f), QStringLiteral("HELLO WORLD\r\n"));
    QVERIFY(classic != Text(f));
    // Every ink pixel is shown with the read mark over it, and nothing else is marked;
    // the picture itself keeps its pixels.
    const Picture shown = f.window.screenshotArea().ShownPicture();
    for (int y = 0; y < 384; ++y) {
      for (int x = 0; x < 256; ++x) {
        const Color expected = scene.picture.At(x, y) == kInk ? kReadMark : kWhite;
        if (shown.At(x, y) != expected) QFAIL(qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
        if (f.window.screenshotArea().ReadPixel(x, y) != scene.picture.At(x, y)) QFAIL("the picture was changed");
      }
    }
    QCOMPARE(f.window.choices().lastCornerX, float(scene.to.x()));
    QCOMPARE(f.window.choices().lastCornerY, float(scene.to.y()));
    for (int i = 0; i < 4; ++i) QCOMPARE(f.window.selectionLine(i).style, LineStyle::Dotted);
  }

  // Each way a run starts reads with the engine the item selects.
  void everyRunFollowsTheCheckMark_data() {
    QTest::addColumn<QString>("start");
    QTest::newRow("release") << "release";
    QTest::newRow("settings change") << "settings";
    QTest::newRow("hand-over from a capture") << "capture";
  }
  void everyRunFollowsTheCheckMark() {
    QFETCH(QString, start);
    WindowFixture f;
    const TestFont font = BlockLetters();
    const Scene scene = LoadScene(f, font, font);
    f.window.toggleExactMatch();

    if (start == "release") {
      Drag(f, scene.from, scene.to);
    } else if (start == "settings") {
      Drag(f, scene.from, scene.to);
      f.window.textBox().SetText(u"");
      f.window.screenshotArea().Clear();
      f.window.thicknessAction(4).trigger();
    } else {
      // The capture overlay pastes the picked area at the top-left, anchors the selection
      // there and releases at the area's far corner.
      f.window.selection().SetAnchor(0, 0);
      f.window.readSelection(120, 40);
    }
    QCOMPARE(Text(f), QStringLiteral("HELLO WORLD\r\n"));

    f.window.toggleExactMatch();
    QVERIFY(Text(f) != QStringLiteral("HELLO WORLD\r\n"));
    QCOMPARE(f.window.screenshotArea().ReadPixel(10, 10), kBlackMark);  // the classic run marks the H's corner too
  }

  void inkNoGlyphExplainsIsMarkedInTheSecondColour() {
    WindowFixture f;
    const TestFont font = BlockLetters();
    const Scene scene = LoadScene(f, font, Without(font, u'W'));
    f.window.toggleExactMatch();
    Drag(f, scene.from, scene.to);

    const QString text = Text(f);
    QCOMPARE(text, QString::fromUtf16(u"HELLO \xFFFDORLD\r\n"));
    // The W is drawn at the seventh cell, six pixels apart.
    const int left = 10 + 6 * 6;
    int red = 0;
    const Picture picture = f.window.screenshotArea().ShownPicture();
    for (int y = 0; y < 384; ++y) {
      for (int x = 0; x < 256; ++x) {
        const Color shown = picture.At(x, y);
        const bool ink = scene.picture.At(x, y) == kInk;
        const bool inW = ink && x >= left && x < left + 5;
        if (inW) {
          QCOMPARE(shown, kRedMark);
          ++red;
        } else {
          QCOMPARE(shown, ink ? kReadMark : kWhite);
        }
      }
    }
    QCOMPARE(red, 13);  // the W's ink pixels
  }

  void fontTheDecoderRefusesIsSaidOnce() {
    WindowFixture f;
    const TestFont font = BlockLetters();
    f.window.screenshotArea().SetPicture(RenderedLine(font, u"HELLO"));
    // The classic reader takes any version; the decoder knows only 0x100 to 0x102.
    QVERIFY(f.window.loadFontFile(WriteFont(f, MakeNftrBuilder(font).Version(0x0200))));
    QVERIFY(f.window.readingService().ClassicFont().IsLoaded());
    QVERIFY(!f.window.hasExactFont());
    QVERIFY(f.window.exactFontProblem().contains(QStringLiteral("version")));
    f.window.textBox().SetText(u"earlier");

    f.window.toggleExactMatch();
    Drag(f, {8, 8}, {60, 17});

    QCOMPARE(f.dialogs.messages.size(), std::size_t{1});
    QCOMPARE(f.dialogs.messages[0].icon, MessageIcon::Error);
    QCOMPARE(f.dialogs.messages[0].buttons, MessageButtons::Ok);
    QVERIFY(f.dialogs.messages[0].text.contains(f.window.exactFontProblem()));
    // No earlier reading may stand as the answer for a selection that could not be read.
    QCOMPARE(Text(f), QString());
    QCOMPARE(f.window.screenshotArea().Surface().MarkedCount(), std::size_t{0});
    QCOMPARE(f.window.choices().lastCornerX, 0.0f);

    // A font the decoder takes replaces the problem; the next refused font is said again.
    QVERIFY(f.window.loadFontFile(WriteFont(f, MakeNftrBuilder(font), QStringLiteral("good.nftr"))));
    QVERIFY(f.window.hasExactFont());
    QVERIFY(f.window.exactFontProblem().isEmpty());
    f.window.readSelection(60, 17);
    QCOMPARE(Text(f), QStringLiteral("HELLO\r\n"));
    QVERIFY(f.window.loadFontFile(WriteFont(f, MakeNftrBuilder(font).Version(0x0200), QStringLiteral("again.nftr"))));
    f.window.readSelection(60, 17);
    QCOMPARE(f.dialogs.messages.size(), std::size_t{2});
    QCOMPARE(Text(f), QString());
    QCOMPARE(f.window.screenshotArea().Surface().MarkedCount(), std::size_t{0});
  }

  void withoutAnyFontTheRunStopsSilently() {
    WindowFixture f;
    f.window.toggleExactMatch();
    f.window.textBox().SetText(u"earlier");
    Drag(f, {8, 8}, {60, 17});
    QVERIFY(f.dialogs.messages.empty());
    QCOMPARE(Text(f), QStringLiteral("earlier"));
    for (int i = 0; i < 4; ++i) QCOMPARE(f.window.selectionLine(i).style, LineStyle::Dotted);
  }

  void toggleRunsThenWritesItsOwnSection() {
    WindowFixture f;
    WriteSettingsFile(f.folder.path(), {{"Thickness", "-3"}, {"RevColChk", "True"}});
    const QStringList general = SectionLines(f, QStringLiteral("General"));

    f.window.exactMatchAction().trigger();
    f.window.exactMatchAction().trigger();

    QCOMPARE(f.settings.events, (std::vector<std::string>{"run", "Enabled=True", "run", "Enabled=False"}));
    QCOMPARE(SectionLines(f, QStringLiteral("Exact")), (QStringList{"[Exact]", "Enabled=False"}));
    QCOMPARE(SectionLines(f, QStringLiteral("General")), general);
  }

  void startupRestoresTheCheckMarkWithoutARun_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("checked");
    QTest::newRow("True") << "True" << true;
    QTest::newRow("False") << "False" << false;
    QTest::newRow("never written") << "" << false;
    QTest::newRow("other text") << "true" << false;
  }
  void startupRestoresTheCheckMarkWithoutARun() {
    QFETCH(QString, stored);
    QFETCH(bool, checked);
    WindowFixture f;
    if (!stored.isEmpty()) {
      IniFile(QFile::encodeName(f.folder.path()).toStdString()).WriteIni("Exact", "Enabled", stored.toStdString());
    }

    f.window.restoreSettings();

    QCOMPARE(f.window.exactMatchAction().isChecked(), checked);
    QCOMPARE(f.window.autoOptimizeMenuAction().isEnabled(), !checked);
    QVERIFY(f.settings.events.empty());
    QVERIFY(SectionLines(f, QStringLiteral("General")).isEmpty());
  }

  void writtenKeyIsReadBackByTheNextStart() {
    QTemporaryDir folder;
    {
      FakeDialogs dialogs;
      RecordingSettings settings(folder.path());
      ObservedWindow window(dialogs, settings);
      window.restoreSettings();
      window.exactMatchAction().trigger();
    }
    FakeDialogs dialogs;
    RecordingSettings settings(folder.path());
    ObservedWindow window(dialogs, settings);
    window.restoreSettings();
    QVERIFY(window.exactMatchAction().isChecked());
  }

  void autoOptimizeWaitsWhileExactMatchIsChecked() {
    WindowFixture f;
    f.window.toggleExactMatch();
    QVERIFY(!f.window.autoOptimizeMenuAction().isEnabled());
    f.window.autoOptimize(Accuracy::Normal);
    QVERIFY(f.dialogs.messages.empty());
    QVERIFY(f.window.thicknessAction(2).isChecked());
    QVERIFY(f.Stored(kThicknessKey).empty());

    f.window.toggleExactMatch();
    QVERIFY(f.window.autoOptimizeMenuAction().isEnabled());
  }
};

QTEST_MAIN(ExactMatchTest)
#include "exact_match_test.moc"
