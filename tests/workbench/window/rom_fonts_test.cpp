// Fonts from a game's ROM image, archives and compressed files in the window: the font
// chooser for several fonts, "Find the font", the font key as FILE:/INNER/PATH, and what
// a broken or empty file leaves behind.

#include <QFile>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/draw_text.h"
#include "tests/support/nitro_packing.h"
#include "tests/workbench/window/scene_fixture.h"
#include "tests/workbench/window/window_fixture.h"

using namespace vireon;
using namespace vireon::testing;

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string kStory = "Hello, hero. The well is dry.";

// The block letters with only some of their glyphs.
TestFont LettersOnly(std::u16string_view codes) {
  TestFont font = BlockLetters();
  std::erase_if(font.glyphs, [&](const TestGlyph& glyph) { return codes.find(glyph.code) == std::u16string_view::npos; });
  return font;
}

Bytes FontBytes(const TestFont& font) { return MakeNftrBuilder(font).Build(); }

// A font whose header holds but whose sections do not.
Bytes BrokenFont() { return {'R', 'T', 'F', 'N', 0xFF, 0xFE, 0, 1, 16, 0, 0, 0, 0, 0, 0, 0}; }

QString Put(const WindowFixture& f, const QString& name, const Bytes& bytes) {
  const QString path = f.FilePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  return path;
}

// The game: a digits font and the full block letters (LZ10-compressed, as games keep their
// fonts), among a text file and a sound bank that are no fonts. `lettersFirst` swaps the
// two fonts' places in the file system.
enum class Order { DigitsFirst, LettersFirst };
Bytes Game(Order order) {
  const Bytes digits = FontBytes(LettersOnly(u" 0123"));
  const Bytes letters = CompressLz10(FontBytes(BlockLetters()));
  RomBuilder rom;
  rom.File("/readme.txt", Bytes(kStory.begin(), kStory.end()));
  rom.File("/data/font/a.NFTR", order == Order::DigitsFirst ? digits : letters);
  rom.File("/data/font/b.NFTR", order == Order::DigitsFirst ? letters : digits);
  rom.File("/sound/music.sdat", Bytes(3000, 0));
  return rom.Build();
}

std::string Key(const QString& file, const char* innerPath) { return QFile::encodeName(file).toStdString() + innerPath; }

QStringList Captions(const QMenu& menu) {
  QStringList captions;
  for (const QAction* action : menu.actions()) captions.push_back(action->text());
  return captions;
}

std::size_t ExactGlyphs(MainWindow& window) {
  const DecodedFont* font = window.readingService().ExactFont();
  return font != nullptr ? font->glyphs.size() : 0;
}

const std::size_t kLetterGlyphs = BlockLetters().glyphs.size();

}  // namespace

Q_DECLARE_METATYPE(Bytes)
Q_DECLARE_METATYPE(QStringList)

class RomFontsTest : public QObject {
  Q_OBJECT

 private slots:
  void aRomOfTwoFontsAsksWhichAndKeepsTheChoice() {
    WindowFixture f;
    const QString rom = Put(f, QStringLiteral("game.nds"), Game(Order::DigitsFirst));
    f.dialogs.fileAnswers.push_back(rom);
    f.dialogs.fontAnswers.push_back(FakeDialogs::OpenFont(1));

    f.window.loadFont();

    const QStringList filters = f.dialogs.fileRequests.at(0).nameFilters;
    QCOMPARE(filters.size(), 2);
    QCOMPARE(filters[0], QStringLiteral("NFTR Files (*.nftr)"));
    for (const char* pattern : {"*.nds", "*.narc", "*.lz"}) QVERIFY2(filters[1].contains(pattern), qPrintable(filters[1]));

    QCOMPARE(f.dialogs.fontQuestions.size(), std::size_t{1});
    const FakeDialogs::FontQuestion& question = f.dialogs.fontQuestions[0];
    QCOMPARE(question.file, rom);
    QCOMPARE(question.offers.size(), std::size_t{2});
    QCOMPARE(question.offers[0].path, QStringLiteral("/data/font/a.NFTR"));
    QCOMPARE(question.offers[0].glyphCount, 5);
    QCOMPARE(question.offers[1].path, QStringLiteral("/data/font/b.NFTR"));
    QCOMPARE(question.offers[1].glyphCount, static_cast<int>(kLetterGlyphs));
    for (const FontOffer& offer : question.offers) {
      QCOMPARE(offer.cellWidth, 6);
      QCOMPARE(offer.cellHeight, 5);
      QCOMPARE(offer.bitsPerPixel, 1);
      QVERIFY(offer.problem.isEmpty());
      QCOMPARE(offer.preview.height(), 5);
      QVERIFY(offer.preview.width() > 6);
    }
    // No screenshot yet: nothing to try the fonts on.
    QVERIFY(!question.canFind);

    QCOMPARE(f.dialogs.messages.size(), std::size_t{1});
    QCOMPARE(f.dialogs.messages[0].icon, MessageIcon::Information);
    QCOMPARE(f.Stored(kFontKey), Key(rom, ":/data/font/b.NFTR"));
    QCOMPARE(ExactGlyphs(f.window), kLetterGlyphs);
    QVERIFY(f.window.readingService().ClassicFont().IsLoaded());
    QCOMPARE(f.window.fontStatus().text(), QStringLiteral("game.nds:/data/font/b.NFTR: %1 glyphs").arg(kLetterGlyphs));
    QCOMPARE(Captions(f.window.recentFontsMenu()), QStringList{QStringLiteral("&1 game.nds:/data/font/b.NFTR")});
    QCOMPARE(f.settings.ReadIni(kRecentSection, "Font1"), Key(rom, ":/data/font/b.NFTR"));

    // The next start reopens the same font of the ROM without asking again.
    ObservedWindow next(f.dialogs, f.settings);
    next.restoreSettings();
    QCOMPARE(ExactGlyphs(next), kLetterGlyphs);
    QVERIFY(next.readingService().ClassicFont().IsLoaded());
    QCOMPARE(f.dialogs.fontQuestions.size(), std::size_t{1});
    QCOMPARE(f.dialogs.messages.size(), std::size_t{1});
  }

  void recentFontsReopenAFontOfARomUntilTheRomIsGone() {
    WindowFixture f;
    const QString rom = Put(f, QStringLiteral("game.nds"), Game(Order::DigitsFirst));
    f.dialogs.fontAnswers.push_back(FakeDialogs::OpenFont(0));
    QVERIFY(f.window.loadFontFile(rom));
    QVERIFY(f.window.loadFontFile(Put(f, QStringLiteral("letters.nftr"), FontBytes(BlockLetters()))));
    QCOMPARE(Captions(f.window.recentFontsMenu()),
             (QStringList{QStringLiteral("&1 letters.nftr"), QStringLiteral("&2 game.nds:/data/font/a.NFTR")}));

    f.window.recentFontsMenu().actions().at(1)->trigger();
    QCOMPARE(ExactGlyphs(f.window), std::size_t{5});
    QCOMPARE(f.Stored(kFontKey), Key(rom, ":/data/font/a.NFTR"));
    QCOMPARE(f.dialogs.fontQuestions.size(), std::size_t{1});
    QVERIFY(f.dialogs.messages.empty());

    QVERIFY(QFile::remove(rom));
    f.window.recentFontsMenu().actions().at(0)->trigger();
    QCOMPARE(f.dialogs.messages.size(), std::size_t{1});
    QVERIFY2(f.dialogs.messages[0].text.contains(QStringLiteral("cannot be opened any more")), qPrintable(f.dialogs.messages[0].text));
    QCOMPARE(Captions(f.window.recentFontsMenu()), QStringList{QStringLiteral("&1 letters.nftr")});
    // A start-up whose ROM has gone starts without a font, silently.
    ObservedWindow next(f.dialogs, f.settings);
    next.restoreSettings();
    QVERIFY(!next.readingService().ClassicFont().IsLoaded());
    QCOMPARE(f.dialogs.messages.size(), std::size_t{1});
  }

  // Whichever place the font that drew the screenshot has, "Find the font" picks it.
  void findTheFontPicksTheFontThatDrewTheScreenshot_data() {
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("letters");
    QTest::newRow("letters second") << static_cast<int>(Order::DigitsFirst) << 1;
    QTest::newRow("letters first") << static_cast<int>(Order::LettersFirst) << 0;
  }
  void findTheFontPicksTheFontThatDrewTheScreenshot() {
    QFETCH(int, order);
    QFETCH(int, letters);
    WindowFixture f;
    LoadScreenshot(f, TwoLineScene(256, 384, 10, 10));
    const QString rom = Put(f, QStringLiteral("game.nds"), Game(static_cast<Order>(order)));
    f.dialogs.fontAnswers.push_back(FakeDialogs::FindTheFont());

    QVERIFY(f.window.loadFontFile(rom));

    QCOMPARE(f.dialogs.fontQuestions.size(), std::size_t{1});
    QVERIFY(f.dialogs.fontQuestions[0].canFind);
    QCOMPARE(f.dialogs.fontQuestions[0].found, std::optional<std::size_t>(static_cast<std::size_t>(letters)));
    QCOMPARE(f.Stored(kFontKey), Key(rom, letters == 0 ? ":/data/font/a.NFTR" : ":/data/font/b.NFTR"));
    f.window.readWholeScreen();
    QCOMPARE(TextBox(f), QStringLiteral("HELLO\r\n\r\nWORLD\r\n"));
  }

  // A packed file of one font opens it at once; a compressed font file stays a file alone.
  void aFileOfOneFontOpensItWithoutAsking_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<Bytes>("bytes");
    QTest::addColumn<QString>("innerPath");
    const Bytes font = FontBytes(BlockLetters());
    const Bytes words(kStory.begin(), kStory.end());
    QTest::newRow("ROM image") << "one.nds" << RomBuilder().File("/readme.txt", words).File("/font/talk.NFTR", CompressLz11(font)).Build()
                               << "/font/talk.NFTR";
    QTest::newRow("archive") << "fonts.narc" << NarcBuilder().File(words).File(font).Build() << "/1";
    // The readers open a compressed file's only font by the file's name alone.
    QTest::newRow("compressed archive") << "fonts.narc.lz" << CompressLz10(NarcBuilder().File(words).File(font).Build()) << "";
    QTest::newRow("LZ10 font") << "talk.lz" << CompressLz10(font) << "";
    QTest::newRow("LZ77-prefixed font") << "talk.cmp" << WithLz77Prefix(CompressLz10(font)) << "";
  }
  void aFileOfOneFontOpensItWithoutAsking() {
    QFETCH(QString, name);
    QFETCH(Bytes, bytes);
    QFETCH(QString, innerPath);
    WindowFixture f;
    const QString path = Put(f, name, bytes);
    QVERIFY(f.window.loadFontFile(path));
    QVERIFY(f.dialogs.fontQuestions.empty());
    QVERIFY(f.dialogs.messages.empty());
    QCOMPARE(ExactGlyphs(f.window), kLetterGlyphs);
    const std::string file = QFile::encodeName(path).toStdString();
    QCOMPARE(f.Stored(kFontKey), innerPath.isEmpty() ? file : file + ":" + innerPath.toStdString());
  }

  // A refusal names the file, the inner path where there is one, and the fault; the font
  // in use, its key and Recent Fonts stay.
  void refusalsNameTheFileAndTheFaultAndKeepTheFont_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<Bytes>("bytes");
    QTest::addColumn<QStringList>("named");
    const Bytes font = FontBytes(BlockLetters());
    const Bytes words(kStory.begin(), kStory.end());
    QTest::newRow("ROM without fonts") << "none.nds" << RomBuilder().File("/readme.txt", words).Build()
                                       << QStringList{"none.nds", "No NFTR font"};
    QTest::newRow("ROM with broken tables") << "broken.nds" << Bytes(600, 0xEE) << QStringList{"broken.nds", "Invalid ROM image"};
    QTest::newRow("ROM whose only font is broken")
        << "bad.nds" << RomBuilder().File("/readme.txt", words).File("/font/talk.NFTR", BrokenFont()).Build()
        << QStringList{"bad.nds:/font/talk.NFTR", "Invalid NFTR file"};
    QTest::newRow("ROM whose fonts are all broken")
        << "worse.nds" << RomBuilder().File("/font/a.NFTR", BrokenFont()).File("/font/b.NFTR", BrokenFont()).Build()
        << QStringList{"worse.nds:/font/a.NFTR", "worse.nds:/font/b.NFTR", "Invalid NFTR file"};
    Bytes archive = NarcBuilder().File(font).File(font).Build();
    archive.resize(40);
    QTest::newRow("archive cut short") << "cut.narc" << archive << QStringList{"cut.narc", "Invalid NARC"};
    Bytes compressed = CompressLz10(font);
    compressed.resize(compressed.size() / 2);
    QTest::newRow("compressed font cut short") << "cut.lz" << compressed << QStringList{"cut.lz", "No NFTR font"};
  }
  void refusalsNameTheFileAndTheFaultAndKeepTheFont() {
    QFETCH(QString, name);
    QFETCH(Bytes, bytes);
    QFETCH(QStringList, named);
    WindowFixture f;
    const QString good = Put(f, QStringLiteral("digits.nftr"), FontBytes(LettersOnly(u" 0123")));
    QVERIFY(f.window.loadFontFile(good));
    const std::string keyBefore = f.Stored(kFontKey);
    const QStringList recentBefore = Captions(f.window.recentFontsMenu());
    f.dialogs.fileAnswers.push_back(Put(f, name, bytes));

    f.window.loadFont();

    QCOMPARE(f.dialogs.messages.size(), std::size_t{1});
    QCOMPARE(f.dialogs.messages[0].icon, MessageIcon::Error);
    for (const QString& part : named) {
      QVERIFY2(f.dialogs.messages[0].text.contains(part), qPrintable(f.dialogs.messages[0].text));
    }
    QVERIFY(f.dialogs.fontQuestions.empty());
    QCOMPARE(ExactGlyphs(f.window), std::size_t{5});
    QCOMPARE(f.Stored(kFontKey), keyBefore);
    QCOMPARE(Captions(f.window.recentFontsMenu()), recentBefore);
  }

  void cancellingTheChooserChangesNothing() {
    WindowFixture f;
    QVERIFY(f.window.loadFontFile(Put(f, QStringLiteral("digits.nftr"), FontBytes(LettersOnly(u" 0123")))));
    const std::string keyBefore = f.Stored(kFontKey);
    f.dialogs.fileAnswers.push_back(Put(f, QStringLiteral("game.nds"), Game(Order::DigitsFirst)));

    f.window.loadFont();

    QCOMPARE(f.dialogs.fontQuestions.size(), std::size_t{1});
    QVERIFY(f.dialogs.messages.empty());
    QCOMPARE(ExactGlyphs(f.window), std::size_t{5});
    QCOMPARE(f.Stored(kFontKey), keyBefore);
    QCOMPARE(Captions(f.window.recentFontsMenu()).size(), 1);
  }

  // A ROM dropped on the window is a font, as one chosen from the menu: the chooser asks.
  void aDroppedRomOpensTheChooser() {
    WindowFixture f;
    const QString rom = Put(f, QStringLiteral("game.nds"), Game(Order::LettersFirst));
    const QString compressed = Put(f, QStringLiteral("digits.lz"), CompressLz11(FontBytes(LettersOnly(u" 0123"))));
    const QString picture = f.FilePath(QStringLiteral("shot.bmp"));
    {
      QFile file(picture);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(BmpFile(TwoLineScene(256, 384, 10, 10), 24));
    }
    f.dialogs.fontAnswers.push_back(FakeDialogs::OpenFont(0));

    f.window.openFiles({picture, rom});
    QCOMPARE(f.dialogs.fontQuestions.size(), std::size_t{1});
    QCOMPARE(f.Stored(kFontKey), Key(rom, ":/data/font/a.NFTR"));
    QVERIFY(f.window.screenshotArea().HasPicture());

    f.window.openFiles({compressed});
    QCOMPARE(f.dialogs.fontQuestions.size(), std::size_t{1});
    QCOMPARE(f.Stored(kFontKey), QFile::encodeName(compressed).toStdString());
    QCOMPARE(ExactGlyphs(f.window), std::size_t{5});
    QVERIFY(f.dialogs.messages.empty());
  }
};

QTEST_MAIN(RomFontsTest)
#include "rom_fonts_test.moc"
