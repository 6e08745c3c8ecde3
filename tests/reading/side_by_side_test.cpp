// The window and vireon-ocr behind the one reading service: the same font, picture and
// selection give the same text and the same marks in both programs, whichever engine reads.

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <sstream>

#include "tests/support/ocr_run.h"
#include "tests/tools/ocr_fixtures.h"
#include "tests/workbench/window/window_fixture.h"
#include "tools/ocr_command.h"

using namespace vireon;
using namespace vireon::testing;

namespace {

// The size of the window's screenshot area, so that both programs read a surface of the
// same size even where a selection reaches past the picture.
constexpr int kAreaWidth = 256;
constexpr int kAreaHeight = 384;
constexpr Color kFrame = PackColor(0x30, 0x60, 0x30);
constexpr Color kScenery = PackColor(0x90, 0xB0, 0xE0);

// Text on a panel with a two-pixel frame, in the middle of a sky of two shades, as a
// dialogue box sits in a game scene. The text starts at (40, 30).
Picture Scene() {
  Picture scene(kAreaWidth, kAreaHeight, kScenery);
  for (int y = 0; y < kAreaHeight; y += 2) {
    for (int x = y % 4; x < kAreaWidth; x += 4) scene.Set(x, y, PackColor(0x80, 0xA0, 0xD0));
  }
  const Picture text = DrawText({"VIRE*", "NICE ONE", "OH"});
  for (int y = -2; y < text.height + 2; ++y) {
    for (int x = -2; x < text.width + 2; ++x) {
      const bool inside = x >= 0 && y >= 0 && x < text.width && y < text.height;
      scene.Set(36 + x, 28 + y, inside ? text.At(x, y) : kFrame);
    }
  }
  return scene;
}

enum class Engine { Exact, Classic };

struct Outcome {
  QString text;
  Picture marks;
};

Outcome ReadInWindow(WindowFixture& f, const QString& font, const QString& picture, Engine engine, QRect selection) {
  f.dialogs.fileAnswers.push_back(picture);
  f.window.loadScreenshot();
  f.window.loadFontFile(font);
  if (engine == Engine::Exact) f.window.toggleExactMatch();
  f.window.startSelection(static_cast<float>(selection.left()), static_cast<float>(selection.top()));
  f.window.readSelection(static_cast<float>(selection.right()), static_cast<float>(selection.bottom()));
  return {QString::fromStdU16String(f.window.textBox().Text()), f.window.screenshotArea().ShownPicture()};
}

Picture PictureFile(const QString& path) {
  const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
  Picture picture(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      picture.Set(x, y, PackColor(qRed(pixel), qGreen(pixel), qBlue(pixel)));
    }
  }
  return picture;
}

Outcome ReadWithTool(const WindowFixture& f, const QString& font, const QString& picture, Engine engine,
                     QRect selection) {
  const QString marks = f.FilePath(QStringLiteral("marks.png"));
  const std::vector<std::string> arguments = {
      "--font", QFile::encodeName(font).toStdString(),
      "--engine", engine == Engine::Exact ? "exact" : "classic",
      "--rect", QStringLiteral("%1,%2,%3,%4").arg(selection.left()).arg(selection.top()).arg(selection.right())
                    .arg(selection.bottom()).toStdString(),
      "--json", "--marks", QFile::encodeName(marks).toStdString(),
      QFile::encodeName(picture).toStdString()};
  const OcrRun run = RunOcr(arguments);
  if (run.status != ocr::kExitSuccess) {
    qWarning("vireon-ocr failed: %s", run.err.c_str());
    return {};
  }
  const QJsonObject line = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
  return {line[QStringLiteral("text")].toString(), PictureFile(marks)};
}

}  // namespace

Q_DECLARE_METATYPE(Engine)

class SideBySideTest : public QObject {
  Q_OBJECT

 private slots:
  void bothProgramsReadAndMarkAlike_data() {
    QTest::addColumn<Engine>("engine");
    QTest::addColumn<QRect>("selection");
    // Whether the engine reads anything there at its default settings; where it does not,
    // both programs must still agree on the cleared area.
    QTest::addColumn<bool>("readsText");
    const QRect tight(QPoint(37, 29), QPoint(100, 60));
    const QRect loose(QPoint(20, 15), QPoint(130, 75));  // frame and scenery included
    const QRect pastTheEdge(QPoint(-40, 20), QPoint(120, 420));
    QTest::newRow("exact, tight") << Engine::Exact << tight << true;
    QTest::newRow("exact, loose") << Engine::Exact << loose << true;
    QTest::newRow("exact, past the edge") << Engine::Exact << pastTheEdge << true;
    QTest::newRow("classic, tight") << Engine::Classic << tight << false;
    QTest::newRow("classic, loose") << Engine::Classic << loose << true;
    QTest::newRow("classic, past the edge") << Engine::Classic << pastTheEdge << false;
  }
  void bothProgramsReadAndMarkAlike() {
    QFETCH(Engine, engine);
    QFETCH(QRect, selection);
    QFETCH(bool, readsText);
    WindowFixture f;
    const QString font = f.FilePath(QStringLiteral("font.nftr"));
    TestFont().WriteTo(QFile::encodeName(font).toStdString());
    const QString picture = f.FilePath(QStringLiteral("scene.bmp"));
    const Picture scene = Scene();
    WriteImage(scene, ImageEncoding::Bmp24, QFile::encodeName(picture).toStdString());

    const Outcome window = ReadInWindow(f, font, picture, engine, selection);
    const Outcome tool = ReadWithTool(f, font, picture, engine, selection);

    QCOMPARE(window.text, tool.text);
    QCOMPARE(window.marks.width, tool.marks.width);
    QCOMPARE(window.marks.height, tool.marks.height);
    QVERIFY(window.marks.pixels == tool.marks.pixels);
    QCOMPARE(!window.text.isEmpty(), readsText);
    QCOMPARE(window.marks.pixels != scene.pixels, readsText);
  }

  void exactReadingFindsTheTextInTheScene() {
    WindowFixture f;
    const QString font = f.FilePath(QStringLiteral("font.nftr"));
    TestFont().WriteTo(QFile::encodeName(font).toStdString());
    const QString picture = f.FilePath(QStringLiteral("scene.bmp"));
    WriteImage(Scene(), ImageEncoding::Bmp24, QFile::encodeName(picture).toStdString());

    const Outcome tool = ReadWithTool(f, font, picture, Engine::Exact, QRect(QPoint(37, 29), QPoint(100, 60)));

    QCOMPARE(tool.text, QString::fromUtf16(u"VIRE\xD800\r\nNICE ONE\r\nOH\r\n"));
  }
};

QTEST_MAIN(SideBySideTest)
#include "side_by_side_test.moc"
