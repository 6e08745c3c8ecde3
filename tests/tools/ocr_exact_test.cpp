// The exact engine, the default, behind the command line: its text, its JSON characters
// and its marks.

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <sstream>

#include "reading/marks.h"
#include "tools/ocr_command.h"
#include "tests/support/ocr_run.h"
#include "tests/tools/ocr_fixtures.h"
#include "tests/support/render_text.h"

namespace vireon::ocr {
namespace {

using testing::DrawText;
using testing::ImageEncoding;
using testing::kInk;
using testing::kPaper;

// Where DrawText puts the cell of the character in column `column` of line `line`: its ink
// starts 4 + 7 x column pixels from the left and 3 + 10 x line from the top, two columns
// and one row into the cell.
int CellX(int column) { return 2 + 7 * column; }
int CellY(int line) { return 2 + 10 * line; }

class ExactEngine : public ::testing::Test {
 protected:
  std::string Font(const testing::NftrBuilder& builder, const std::string& name = "font.nftr") {
    const std::string path = dir_.File(name);
    builder.WriteTo(path);
    return path;
  }

  std::string Image(const std::string& name, const std::vector<std::string>& lines) {
    const std::string path = dir_.File(name);
    testing::WriteImage(DrawText(lines), ImageEncoding::Bmp24, path);
    return path;
  }

  QJsonObject Json(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "--json");
    const testing::OcrRun run = testing::RunOcr(arguments);
    EXPECT_EQ(run.status, kExitSuccess) << run.err;
    return QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
  }

  testing::TempDir dir_;
};

TEST_F(ExactEngine, ReadsTheDrawnTextWithItsSpaces) {
  const std::string font = Font(testing::TestFont());
  const std::string image = Image("shot.bmp", {"VIRE ON", "CHE  NO"});
  const testing::OcrRun run = testing::RunOcr({"--font", font, image});
  EXPECT_EQ(run.status, kExitSuccess);
  EXPECT_EQ(run.out, "VIRE ON\nCHE  NO\n");
  EXPECT_EQ(run.err, "");
  // The classic engine has no spaces: blank columns only part characters.
  EXPECT_EQ(testing::RunOcr({"--engine", "classic", "--font", font, image}).out, "VIREON\nCHENO\n");
}

// What one character of the JSON must hold.
struct Character {
  const char* kind;
  QString text;
  QJsonValue glyph;
  QJsonValue code;
  int x;
  int y;
  int line;
  bool placeholder;
  QJsonArray alternatives;
};

void ExpectCharacters(const QJsonArray& actual, const std::vector<Character>& expected) {
  ASSERT_EQ(actual.size(), static_cast<qsizetype>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Character& c = expected[i];
    EXPECT_EQ(actual[static_cast<qsizetype>(i)].toObject(),
              QJsonObject({{"kind", c.kind},
                           {"text", c.text},
                           {"glyph", c.glyph},
                           {"code", c.code},
                           {"x", c.x},
                           {"y", c.y},
                           {"line", c.line},
                           {"placeholder", c.placeholder},
                           {"alternatives", c.alternatives},
                           {"confidence", 1}}))
        << "character " << i;
  }
}

TEST_F(ExactEngine, JsonDescribesEveryCharacter) {
  // Glyphs: C 0, E 1, H 2, I 3, N 4, O 5, R 6, V 7; glyph 8, the hollow square DrawText
  // draws for '*', which no code maps to; glyph 9, mapped from '0', with exactly the ink of
  // the O.
  testing::NftrBuilder builder = testing::TestFont("*");
  builder.Glyph({"........", "..#####.", "..#...#.", "..#...#.", "..#...#.", "..#...#.", "..#...#.", "..#####.",
                 "........", "........"});
  builder.Glyph({"........", "...###..", "..#...#.", "..#...#.", "..#...#.", "..#...#.", "..#...#.", "...###..",
                 "........", "........"});
  builder.MapScan({{u'0', 9}});
  const std::string font = Font(builder);
  const std::string image = Image("shot.bmp", {"VI ON", "*"});

  const QJsonObject object = Json({"--font", font, image});
  EXPECT_EQ(object["engine"].toString(), QString("exact"));
  EXPECT_EQ(object["text"].toString(), QString::fromStdU16String(u"VI ON\r\n\uFFFD\r\n"));
  EXPECT_EQ(object["scale"].toInt(), 1);
  EXPECT_FALSE(object.contains("settings"));
  const QJsonValue none = QJsonValue::Null;
  ExpectCharacters(
      object["characters"].toArray(),
      {
          {"glyph", "V", 7, 'V', CellX(0), CellY(0), 0, false, {}},
          {"glyph", "I", 3, 'I', CellX(1), CellY(0), 0, false, {}},
          // A space stands where the I's ink ends; the font has no glyph for it.
          {"space", " ", none, ' ', 4 + 7 + 3, CellY(0), 0, false, {}},
          {"glyph", "O", 5, 'O', CellX(3), CellY(0), 0, false, {9}},
          {"glyph", "N", 4, 'N', CellX(4), CellY(0), 0, false, {}},
          // A glyph without a character: read, but a placeholder.
          {"glyph", QString::fromStdU16String(u"\uFFFD"), 8, none, CellX(0), CellY(1), 1, true, {}},
      });
}

TEST_F(ExactEngine, AMissingGlyphIsAPlaceholderMarkedApart) {
  // Without R the glyphs are '*' 0, C 1, E 2, H 3, I 4, N 5, O 6, V 7.
  const std::string font = Font(testing::TestFont("R"));
  const std::string image = Image("shot.bmp", {"VIRE"});
  const std::string marks = dir_.File("marks.png");

  const testing::OcrRun plain = testing::RunOcr({"--font", font, image});
  EXPECT_EQ(plain.status, kExitSuccess);
  EXPECT_EQ(plain.out, "VI\xEF\xBF\xBD" "E\n");

  const QJsonObject object = Json({"--font", font, "--marks", marks, image});
  const QJsonValue none = QJsonValue::Null;
  ExpectCharacters(object["characters"].toArray(),
                   {
                       {"glyph", "V", 7, 'V', CellX(0), CellY(0), 0, false, {}},
                       {"glyph", "I", 4, 'I', CellX(1), CellY(0), 0, false, {}},
                       // Unexplained ink: from its first column, at the line's cell top.
                       {"placeholder", QString::fromStdU16String(u"\uFFFD"), none, none, 4 + 7 * 2, CellY(0), 0, true,
                        {}},
                       {"glyph", "E", 2, 'E', CellX(3), CellY(0), 0, false, {}},
                   });

  // The R's ink (columns 18 to 22) is marked red, the rest of the ink in the read colour,
  // both blended over the ink as the window shows them.
  const Picture drawn = DrawText({"VIRE"});
  const QImage shown(QString::fromStdString(marks));
  ASSERT_EQ(shown.size(), QSize(drawn.width, drawn.height));
  int marked = 0;
  for (int y = 0; y < drawn.height; ++y) {
    for (int x = 0; x < drawn.width; ++x) {
      const QRgb pixel = shown.pixel(x, y);
      const Color color = PackColor(qRed(pixel), qGreen(pixel), qBlue(pixel));
      const bool ink = drawn.At(x, y) == kInk;
      const reading::MarkMeaning meaning =
          x >= 18 && x <= 22 ? reading::MarkMeaning::PlaceholderInk : reading::MarkMeaning::ReadInk;
      const Color expected = ink ? reading::BlendMark(kInk, reading::MarkColorFor(meaning, kInk)) : kPaper;
      EXPECT_EQ(color, expected) << x << "," << y;
      marked += ink;
    }
  }
  EXPECT_EQ(object["marked"].toInt(), marked);
}

// With no --rect the whole image is read as blocks of text: lines far apart, or far apart
// on one line, are separate blocks, printed top to bottom and then left to right.
TEST_F(ExactEngine, WithoutASelectionReadsEveryBlockInReadingOrder) {
  const std::string font = Font(testing::TestFont());
  const std::string image = Image("screen.bmp", {"VIRE ON", "", "", "", "CHE             NO"});
  EXPECT_EQ(testing::RunOcr({"--font", font, image}).out, "VIRE ON\n\nCHE\n\nNO\n");

  const QJsonObject object = Json({"--font", font, image});
  EXPECT_EQ(object["text"].toString(), QString::fromStdU16String(u"VIRE ON\r\n\r\nCHE\r\n\r\nNO\r\n"));
  const QJsonArray blocks = object["blocks"].toArray();
  ASSERT_EQ(blocks.size(), 3);
  EXPECT_EQ(blocks[0].toObject()["box"].toArray(), QJsonArray({4, 3, 4 + 7 * 6 + 4, 3 + 6}));
  EXPECT_EQ(blocks[0].toObject()["lines"].toArray(), QJsonArray({"VIRE ON"}));
  EXPECT_EQ(blocks[1].toObject()["lines"].toArray(), QJsonArray({"CHE"}));
  EXPECT_EQ(blocks[2].toObject()["lines"].toArray(), QJsonArray({"NO"}));
  // Within a block lines count from 0; in the characters of the whole image they go on.
  const QJsonArray last = blocks[2].toObject()["characters"].toArray();
  ASSERT_EQ(last.size(), 2);
  EXPECT_EQ(last[0].toObject()["text"].toString(), QString("N"));
  EXPECT_EQ(last[0].toObject()["line"].toInt(), 0);
  EXPECT_EQ(last[0].toObject()["x"].toInt(), CellX(16));
  const QJsonArray all = object["characters"].toArray();
  ASSERT_EQ(all.size(), 7 + 3 + 2);
  EXPECT_EQ(all.last().toObject()["line"].toInt(), 2);
  // A selection gives no blocks.
  EXPECT_FALSE(Json({"--font", font, "--rect", "0,0,60,15", image}).contains("blocks"));
}

// A desktop capture with an emulator's screen at 2x: --json reports the screen found and
// which screen each block was read on, all in the picture's pixels.
TEST_F(ExactEngine, WholeDesktopReportsItsScreens) {
  const std::string font = Font(testing::TestFont());
  const Picture text = DrawText({"VIRE ON"});
  Picture screen(256, 192, kPaper);
  for (int y = 0; y < text.height; ++y) {
    for (int x = 0; x < text.width; ++x) screen.Set(40 + x, 30 + y, text.At(x, y));
  }
  const Picture shown = testing::Enlarge(screen, 2);
  Picture desktop(800, 520, PackColor(20, 20, 24));
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) desktop.Set(100 + x, 50 + y, shown.At(x, y));
  }
  const std::string image = dir_.File("desktop.bmp");
  testing::WriteImage(desktop, ImageEncoding::Bmp24, image);

  EXPECT_EQ(testing::RunOcr({"--font", font, image}).out, "VIRE ON\n");
  const QJsonObject object = Json({"--font", font, image});
  const QJsonArray screens = object["screens"].toArray();
  ASSERT_EQ(screens.size(), 1);
  EXPECT_EQ(screens[0].toObject()["box"].toArray(), QJsonArray({100, 50, 611, 433}));
  EXPECT_EQ(screens[0].toObject()["scale"].toDouble(), 2.0);
  EXPECT_EQ(screens[0].toObject()["rotation"].toString(), QString("none"));
  const QJsonArray blocks = object["blocks"].toArray();
  ASSERT_EQ(blocks.size(), 1);
  EXPECT_EQ(blocks[0].toObject()["screen"].toInt(), 0);
  EXPECT_EQ(blocks[0].toObject()["box"].toArray()[0].toInt(), 100 + 2 * (40 + 4));
  // A picture with no screen in it has none.
  const std::string plain = Image("plain.bmp", {"VIRE ON"});
  EXPECT_EQ(Json({"--font", font, plain})["screens"].toArray().size(), 0);
}

TEST_F(ExactEngine, RefusesCellsTallerThanItReads) {
  testing::NftrBuilder builder;
  builder.Cell(8, 65).Glyph({"", "..##....", "..##...."}).MapScan({{u'A', 0}});
  const std::string font = Font(builder);
  const testing::OcrRun run = testing::RunOcr({"--font", font, Image("shot.bmp", {"ON"})});
  EXPECT_EQ(run.status, kExitInputFailed);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("up to 64 rows"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(font), std::string::npos) << run.err;
}

// A reading that gives nothing says why, in JSON and (when there was ink) on standard
// error, and still ends with 0: only a budget makes a reading incomplete.
TEST_F(ExactEngine, AnEmptyReadingSaysWhy) {
  struct Case {
    const char* name;
    std::string_view fontWithout;
    std::vector<std::string> lines;
    const char* unread;  // nullptr: the key is absent
    bool saysSo;
  };
  const Case cases[] = {
      {"read", "", {"VIRE ON"}, nullptr, false},
      {"ink the font lacks", "VIREON", {"VIRE ON"}, "ink not explained", true},
      {"blank picture", "", {"       "}, "no ink", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string font = Font(testing::TestFont(c.fontWithout), std::string(c.name) + ".nftr");
    const std::string image = Image(std::string(c.name) + ".bmp", c.lines);
    const testing::OcrRun run = testing::RunOcr({"--json", "--font", font, image});
    EXPECT_EQ(run.status, kExitSuccess) << run.err;
    const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
    if (c.unread == nullptr) {
      EXPECT_FALSE(json.contains("unread")) << run.out;
    } else {
      EXPECT_EQ(json.value("unread").toString().toStdString(), c.unread) << run.out;
    }
    EXPECT_EQ(run.err.find("do not explain") != std::string::npos, c.saysSo) << run.err;
  }
}

}  // namespace
}  // namespace vireon::ocr
