// "Load &NFTR", the font loader, fileExists and the font strip.

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <set>

#include "tests/support/draw_text.h"
#include "tests/workbench/window/bmp_writer.h"
#include "tests/workbench/window/window_fixture.h"

using namespace vireon;
using namespace vireon::testing;

namespace {

constexpr Color kWhite = 0xFFFFFF;

using PixelSet = std::set<std::pair<int, int>>;

// A font with hand-made patterns: `bits[k]` is glyph position k + 1; the font's record
// count is the number of patterns given.
NftrFont FontWithPatterns(int width, int height, const std::vector<std::string>& bits) {
  NftrFont font;
  font.headerTag = "RTFN";
  font.cellWidth = static_cast<std::uint8_t>(width);
  font.cellHeight = static_cast<std::uint8_t>(height);
  for (const std::string& pattern : bits) font.glyphs.push_back({{}, pattern});
  font.recordCount = static_cast<std::int32_t>(bits.size());
  return font;
}

// A pattern of `length` zeros with ones at the given positions.
std::string Pattern(std::size_t length, std::initializer_list<std::size_t> ones) {
  std::string bits(length, '0');
  for (std::size_t i : ones) bits[i] = '1';
  return bits;
}

// Every white pixel of the preview strip.
template <typename Area>
PixelSet WhitePixels(const Area& area) {
  PixelSet white;
  for (int y = 0; y < area.ScaleHeight(); ++y) {
    for (int x = 0; x < area.ScaleWidth(); ++x) {
      const Color c = area.ReadPixel(x, y);
      if (c == kWhite) {
        white.insert({x, y});
      } else if (c != 0) {
        qWarning("unexpected colour %x at %d, %d", c, x, y);
        white.insert({-1, -1});
      }
    }
  }
  return white;
}

QString WriteFont(const WindowFixture& f, const QString& name, const TestFont& font) {
  const QString path = f.FilePath(name);
  MakeNftrBuilder(font).WriteTo(QFile::encodeName(path).toStdString());
  return path;
}

}  // namespace

Q_DECLARE_METATYPE(PixelSet)
Q_DECLARE_METATYPE(std::vector<std::string>)

class FontCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void previewPlacesEveryGlyphInItsCell_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<std::vector<std::string>>("bits");
    QTest::addColumn<PixelSet>("expected");

    std::vector<std::string> seventyTwo(72, std::string(96, '0'));
    seventyTwo[0] = Pattern(96, {9});
    seventyTwo[71] = Pattern(96, {0});
    QTest::newRow("worked example, positions 1 and 72") << 8 << 12 << seventyTwo << PixelSet{{1, 1}, {9, 13}};

    std::vector<std::string> seventyOne(71, std::string(15, '0'));
    seventyOne[69] = Pattern(15, {0});
    seventyOne[70] = Pattern(15, {0, 14});
    QTest::newRow("position 70 ends the first row, 71 starts the second")
        << 5 << 3 << seventyOne << PixelSet{{69 * 6, 0}, {0, 4}, {4, 6}};

    QTest::newRow("empty patterns leave the strip black") << 8 << 12 << std::vector<std::string>(5) << PixelSet{};

    QTest::newRow("a long pattern runs into the rows below its cell")
        << 2 << 2 << std::vector<std::string>{Pattern(10, {7, 9})} << PixelSet{{1, 3}, {1, 4}};

    QTest::newRow("height 0 puts cell rows one pixel apart")
        << 3 << 0 << std::vector<std::string>(71, Pattern(3, {0})) << [] {
             PixelSet expected;
             for (int k = 0; k < 70; ++k) expected.insert({k * 4, 0});
             expected.insert({0, 1});
             return expected;
           }();

    QTest::newRow("width 0 draws nothing") << 0 << 5 << std::vector<std::string>{Pattern(8, {0, 3})} << PixelSet{};

    // The strip grows to show tall cells whole; it scrolls instead of cutting them.
    QTest::newRow("cells taller than the strip are shown whole")
        << 8 << 200 << std::vector<std::string>{Pattern(1600, {8 * 111, 8 * 112, 8 * 199})}
        << PixelSet{{0, 111}, {0, 112}, {0, 199}};
  }
  void previewPlacesEveryGlyphInItsCell() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(std::vector<std::string>, bits);
    QFETCH(PixelSet, expected);
    WindowFixture f;
    f.window.readingService().UseClassicFont(FontWithPatterns(width, height, bits));
    f.window.drawFontStrip();
    QCOMPARE(WhitePixels(f.window.fontStrip()), expected);
  }

  void previewSkipsTheEntryBeyondTheLastRecord() {
    WindowFixture f;
    NftrFont font = FontWithPatterns(4, 4, {Pattern(16, {0})});
    font.glyphs.push_back({{}, Pattern(16, {1})});  // position T = F + 1
    f.window.readingService().UseClassicFont(font);
    f.window.drawFontStrip();
    QCOMPARE(WhitePixels(f.window.fontStrip()), (PixelSet{{0, 0}}));
  }

  void menuLoadReadsTheFontDrawsItAndRemembersIt() {
    WindowFixture f;
    const QString path = WriteFont(f, QStringLiteral("letters.nftr"), BlockLetters());
    f.dialogs.fileAnswers.push_back(path);

    f.window.loadFont();

    QCOMPARE(f.dialogs.fileRequests.size(), std::size_t{1});
    QCOMPARE(f.dialogs.fileRequests[0].nameFilters.front(), QStringLiteral("NFTR Files (*.nftr)"));
    QCOMPARE(f.dialogs.fileRequests[0].title, QStringLiteral("Load Nintendo Font Resource"));
    QCOMPARE(f.dialogs.fileRequests[0].initialFolder, QString());
    QCOMPARE(f.dialogs.messages.size(), std::size_t{1});
    QCOMPARE(f.dialogs.messages[0].text, QStringLiteral("Nintendo Font Resource file loaded successfully!"));
    QCOMPARE(f.dialogs.messages[0].icon, MessageIcon::Information);
    QVERIFY(f.window.readingService().ClassicFont().IsLoaded());
    QVERIFY(f.window.fontHint().isHidden());
    QVERIFY(!WhitePixels(f.window.fontStrip()).empty());
    QCOMPARE(QString::fromStdString(f.Stored(kFontKey)), path);
  }

  void secondFontReplacesThePreviewCompletely() {
    WindowFixture f;
    f.window.readingService().UseClassicFont(FontWithPatterns(8, 12, std::vector<std::string>(30, std::string(96, '1'))));
    f.window.drawFontStrip();
    const QString path = WriteFont(f, QStringLiteral("letters.nftr"), BlockLetters());
    QVERIFY(f.window.loadFontFile(path));

    const NftrFont& font = f.window.readingService().ClassicFont();
    PixelSet expected;
    for (int k = 0; k < font.recordCount; ++k) {
      const std::string_view bits = font.glyphs[static_cast<std::size_t>(k) + 1].bits;
      for (std::size_t i = 0; i < bits.size(); ++i) {
        if (bits[i] != '1') continue;
        expected.insert({static_cast<int>(i % font.cellWidth) + (k % 70) * (font.cellWidth + 1),
                         static_cast<int>(i / font.cellWidth) + (k / 70) * (font.cellHeight + 1)});
      }
    }
    QVERIFY(!expected.empty());
    QCOMPARE(WhitePixels(f.window.fontStrip()), expected);
    QCOMPARE(QString::fromStdString(f.Stored(kFontKey)), path);
  }

  void cancelChangesNothing() {
    WindowFixture f;
    f.window.loadFont();
    QVERIFY(f.dialogs.messages.empty());
    QVERIFY(!f.window.readingService().ClassicFont().IsLoaded());
    QVERIFY(!f.window.fontHint().isHidden());
    QVERIFY(!f.SettingsFileExists());
  }

  void unreadableFontKeepsThePreviousOne_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty file") << QByteArray() << "Invalid NFTR file";
    QTest::newRow("text") << QByteArray("not a font file at all, just some words") << "starts with \"not \", not \"RTFN\"";
    QTest::newRow("header only") << QByteArray("RTFN\xFF\xFE\x00\x01", 8) << "Invalid NFTR file";
    // Readable records under another header tag would recognise nothing: no success to announce.
    const auto otherTag = MakeNftrBuilder(BlockLetters()).Tag("NFTR").Build();
    QTest::newRow("another header tag") << QByteArray(reinterpret_cast<const char*>(otherTag.data()), static_cast<qsizetype>(otherTag.size()))
                                        << "starts with \"NFTR\", not \"RTFN\"";
    // A picture given the font's extension: its tag is named, not whichever of its bytes
    // the font layout would have stumbled on first.
    QTest::newRow("picture renamed") << BmpFile(Picture(64, 64, 0), 32) << "starts with \"BM6@\", not \"RTFN\"";
  }
  void unreadableFontKeepsThePreviousOne() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    for (const bool hadFont : {false, true}) {
      WindowFixture f;
      const QString good = WriteFont(f, QStringLiteral("good.nftr"), BlockLetters());
      if (hadFont) QVERIFY(f.window.loadFontFile(good));
      const PixelSet previewBefore = WhitePixels(f.window.fontStrip());
      const std::string storedBefore = f.Stored(kFontKey);
      const QString broken = f.FilePath(QStringLiteral("broken.nftr"));
      QFile file(broken);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(bytes);
      file.close();
      f.dialogs.fileAnswers.push_back(broken);

      f.window.loadFont();

      QCOMPARE(f.dialogs.messages.size(), std::size_t{1});
      QCOMPARE(f.dialogs.messages[0].icon, MessageIcon::Error);
      QVERIFY2(f.dialogs.messages[0].text.contains(broken), qPrintable(f.dialogs.messages[0].text));
      QVERIFY2(f.dialogs.messages[0].text.contains(reason), qPrintable(f.dialogs.messages[0].text));
      QCOMPARE(f.window.readingService().ClassicFont().IsLoaded(), hadFont);
      QCOMPARE(f.window.fontHint().isHidden(), hadFont);
      QCOMPARE(WhitePixels(f.window.fontStrip()), previewBefore);
      QCOMPARE(f.Stored(kFontKey), storedBefore);
    }
  }

  void fileExistsOnlyForFilesThatOpen_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    QTest::newRow("existing file") << "present.nftr" << true;
    QTest::newRow("empty path") << "" << false;
    QTest::newRow("missing file") << "absent.nftr" << false;
    QTest::newRow("folder") << "folder" << false;
  }
  void fileExistsOnlyForFilesThatOpen() {
    QFETCH(QString, name);
    QFETCH(bool, exists);
    QTemporaryDir folder;
    QFile present(QDir(folder.path()).filePath(QStringLiteral("present.nftr")));
    QVERIFY(present.open(QIODevice::WriteOnly));
    present.close();
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("folder")));
    const QString path = name.isEmpty() ? QString() : QDir(folder.path()).filePath(name);
    QCOMPARE(MainWindow::fileExists(path), exists);
  }
};

QTEST_MAIN(FontCommandsTest)
#include "font_commands_test.moc"
