#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <sstream>

#include "tools/ocr_command.h"
#include "tests/support/ocr_run.h"
#include "tests/tools/ocr_fixtures.h"

namespace vireon::ocr {
namespace {

using testing::DrawText;
using testing::ImageEncoding;
using testing::kInk;
using testing::kPaper;

const std::vector<std::string> kTwoLines = {"VIRE", "ON"};

QJsonObject ParseJson(const std::string& line) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
  return document.object();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class OcrCommand : public ::testing::Test {
 protected:
  void SetUp() override { testing::TestFont().WriteTo(font_); }

  std::string Image(const std::string& name, const std::vector<std::string>& lines = kTwoLines,
                    ImageEncoding encoding = ImageEncoding::Bmp24) {
    const std::string path = dir_.File(name);
    testing::WriteImage(DrawText(lines), encoding, path);
    return path;
  }

  testing::TempDir dir_;
  std::string font_ = dir_.File("font.nftr");
};

TEST_F(OcrCommand, PrintsTheTextOfOneImage) {
  const testing::OcrRun run = testing::RunOcr({"--font", font_, Image("shot.bmp")});
  EXPECT_EQ(run.status, kExitSuccess);
  EXPECT_EQ(run.out, "VIRE\nON\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(OcrCommand, ClassicJsonReportsTextBoxesAndMarks) {
  const std::string image = Image("shot.bmp");
  const Picture picture = DrawText(kTwoLines);
  const testing::OcrRun run = testing::RunOcr({"--json", "--engine", "classic", "--font", font_, image});
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  ASSERT_EQ(Lines(run.out).size(), 1u);

  const QJsonObject object = ParseJson(run.out);
  EXPECT_EQ(object["file"].toString().toStdString(), image);
  EXPECT_EQ(object["engine"].toString(), QString("classic"));
  EXPECT_FALSE(object.contains("auto"));
  EXPECT_EQ(object["text"].toString(), QString("VIRE\r\nON\r\n"));
  EXPECT_EQ(object["settings"].toObject(),
            QJsonObject({{"thickness", -2}, {"colorGap", 0}, {"colorCount", 0}, {"reversed", false}}));
  EXPECT_EQ(object["rect"].toArray(), QJsonArray({0, 0, picture.width - 1, picture.height - 1}));
  // Every ink pixel lies in some box and is marked once.
  EXPECT_EQ(object["marked"].toInt(), testing::CountColor(picture, kInk));

  // The test font's glyphs in order: '*', C, E, H, I, N, O, R, V.
  const QString expected = "VIRE\nON\n";
  const std::map<QChar, int> glyphOf = {{'E', 2}, {'I', 4}, {'N', 5}, {'O', 6}, {'R', 7}, {'V', 8}};
  const QJsonArray boxes = object["boxes"].toArray();
  ASSERT_EQ(boxes.size(), expected.size());
  for (qsizetype i = 0; i < boxes.size(); ++i) {
    const QJsonObject box = boxes[i].toObject();
    if (expected[i] == '\n') {
      EXPECT_EQ(box, QJsonObject({{"left", -1}, {"top", -1}, {"right", -1}, {"bottom", -1}, {"color", 0},
                                  {"glyph", QJsonValue::Null}, {"code", QJsonValue::Null}}));
      continue;
    }
    EXPECT_EQ(box["color"].toInt(), kInk);
    EXPECT_EQ(box["glyph"].toInt(), glyphOf.at(expected[i])) << i;
    EXPECT_EQ(box["code"].toInt(), expected[i].unicode()) << i;
    EXPECT_LT(box["left"].toInt(), box["right"].toInt());
  }
}

TEST_F(OcrCommand, SeveralImagesEachFollowTheirHeader) {
  const std::string first = Image("first.bmp", {"VIRE"});
  const std::string second = Image("second.png", {"ON", "CHE"}, ImageEncoding::Png);
  const testing::OcrRun plain = testing::RunOcr({"--font", font_, first, second});
  EXPECT_EQ(plain.status, kExitSuccess);
  EXPECT_EQ(plain.out, "==> " + first + " <==\nVIRE\n==> " + second + " <==\nON\nCHE\n");

  const testing::OcrRun json = testing::RunOcr({"--font", font_, "--json", first, second});
  const auto lines = Lines(json.out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(ParseJson(lines[0])["file"].toString().toStdString(), first);
  EXPECT_EQ(ParseJson(lines[1])["text"].toString(), QString("ON\r\nCHE\r\n"));
}

// A case's name is its file name without the extension.
template <typename Case>
std::string FileCaseName(const ::testing::TestParamInfo<Case>& test) {
  const std::string name = test.param.name;
  return name.substr(0, name.find('.'));
}

struct BadImage {
  const char* name;
  std::vector<std::uint8_t> bytes;  // written as the file, unless the case makes a folder or nothing
  enum Kind { File, Folder, Missing } kind;
  const char* reason;
};

class BadImages : public OcrCommand, public ::testing::WithParamInterface<BadImage> {};

TEST_P(BadImages, AreReportedAndTheOthersStillRead) {
  const BadImage& c = GetParam();
  const std::string bad = dir_.File(c.name);
  if (c.kind == BadImage::File) testing::WriteBytes(bad, c.bytes);
  if (c.kind == BadImage::Folder) std::filesystem::create_directory(bad);
  const std::string first = Image("first.bmp", {"VIRE"});
  const std::string last = Image("last.bmp", {"ON"});

  const testing::OcrRun run = testing::RunOcr({"--font", font_, first, bad, last});
  EXPECT_EQ(run.status, kExitInputFailed);
  EXPECT_EQ(run.out, "==> " + first + " <==\nVIRE\n==> " + last + " <==\nON\n");
  EXPECT_NE(run.err.find("\"" + bad + "\""), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
  EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
}

// The first `keep` bytes of a picture file, or all but the last -`keep` when negative.
std::vector<std::uint8_t> Truncated(ImageEncoding encoding, std::ptrdiff_t keep) {
  testing::TempDir dir;
  testing::WriteImage(DrawText(kTwoLines), encoding, dir.File("whole"));
  const std::string whole = testing::ReadText(dir.File("whole"));
  const auto end = keep >= 0 ? whole.begin() + keep : whole.end() + keep;
  return {whole.begin(), end};
}

INSTANTIATE_TEST_SUITE_P(
    OcrCommand, BadImages,
    ::testing::Values(BadImage{"Missing", {}, BadImage::Missing, "no such file"},
                      BadImage{"Folder", {}, BadImage::Folder, "no pictures (.bmp, .png, .jpg, .jpeg) in folder"},
                      BadImage{"Empty.bmp", {}, BadImage::File, "cannot read image"},
                      BadImage{"Text.bmp", {'h', 'e', 'l', 'l', 'o'}, BadImage::File, "cannot read image"},
                      BadImage{"Truncated.bmp", Truncated(ImageEncoding::Bmp24, 40), BadImage::File, "ends inside its header"},
                      BadImage{"ShortRows.bmp", Truncated(ImageEncoding::Bmp24, -1), BadImage::File, "rows are in the file"},
                      BadImage{"CutPng.png", Truncated(ImageEncoding::Png, -20), BadImage::File, "the file ends inside its"}),
    FileCaseName<BadImage>);

// Each engine reads the font with its own reader, so each has its own words for a fault.
struct BadFont {
  const char* name;
  std::vector<std::uint8_t> bytes;
  bool folder;
  const char* classicReason;
  const char* exactReason;
};

class BadFonts : public OcrCommand, public ::testing::WithParamInterface<BadFont> {};

TEST_P(BadFonts, StopWithAClearError) {
  const BadFont& c = GetParam();
  const std::string font = dir_.File(c.name);
  if (c.folder) {
    std::filesystem::create_directory(font);
  } else if (std::string(c.name) != "missing.nftr") {
    testing::WriteBytes(font, c.bytes);
  }
  const std::string image = Image("shot.bmp");
  for (const auto& [engine, reason] : {std::pair{"classic", c.classicReason}, std::pair{"exact", c.exactReason}}) {
    const testing::OcrRun run = testing::RunOcr({"--engine", engine, "--font", font, image});
    EXPECT_EQ(run.status, kExitInputFailed) << engine;
    EXPECT_EQ(run.out, "") << engine;
    EXPECT_NE(run.err.find(font), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
  }
}

std::vector<std::uint8_t> FontBytes(std::size_t keep, const char* tag = "RTFN") {
  auto bytes = testing::TestFont().Tag(tag).Build();
  bytes.resize(std::min(keep, bytes.size()));
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    OcrCommand, BadFonts,
    ::testing::Values(BadFont{"missing.nftr", {}, false, "Cannot open", "Cannot open"},
                      BadFont{"folder.nftr", {}, true, "it is a folder", "it is a folder"},
                      BadFont{"empty.nftr", {}, false, "Invalid NFTR file", "Invalid NFTR file"},
                      BadFont{"header.nftr", FontBytes(50), false, "Invalid NFTR file", "Invalid NFTR file"},
                      BadFont{"glyphs.nftr", FontBytes(120), false, "Invalid NFTR file", "Invalid NFTR file"},
                      BadFont{"tag.nftr", FontBytes(100000, "NFTR"), false, "starts with \"NFTR\", not \"RTFN\"",
                              "starts with \"NFTR\", not \"RTFN\""},
                      BadFont{"binary.nftr", FontBytes(100000, std::string("R\x01\xFFN").c_str()), false,
                              "\"R\\x01\\xFFN\"", "not \"RTFN\""}),
    FileCaseName<BadFont>);

TEST_F(OcrCommand, UsageErrorsShowTheUsageAndReadNothing) {
  const std::string image = Image("shot.bmp");
  for (const auto& arguments : std::vector<std::vector<std::string>>{
           {"--font", font_},
           {"--font", font_, "--thickness", "9", image},
           {"--font", "no-such-font.nftr", "--rect", "1,2", image},
       }) {
    const testing::OcrRun run = testing::RunOcr(arguments);
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.rfind("vireon-ocr: ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("Usage: vireon-ocr --font FONT.nftr"), std::string::npos);
    EXPECT_EQ(run.err.find("no-such-font"), std::string::npos) << "the font must not be opened";
  }
}

TEST_F(OcrCommand, HelpGoesToStandardOutput) {
  const testing::OcrRun run = testing::RunOcr({"--help"});
  EXPECT_EQ(run.status, kExitSuccess);
  EXPECT_EQ(run.out, UsageText());
  EXPECT_EQ(run.err, "");
}

std::string EncodingName(const ::testing::TestParamInfo<ImageEncoding>& encoding) {
  static const char* const kNames[] = {"Bmp1", "Bmp4", "Bmp8", "Bmp24", "Bmp32", "Png"};
  return kNames[static_cast<int>(encoding.param)];
}

class Encodings : public OcrCommand, public ::testing::WithParamInterface<ImageEncoding> {};

TEST_P(Encodings, ReadTheSameAsA24BitBitmap) {
  const testing::OcrRun reference = testing::RunOcr({"--json", "--font", font_, Image("reference.bmp")});
  const std::string name = GetParam() == ImageEncoding::Png ? "shot.png" : "shot.bmp";
  const testing::OcrRun run = testing::RunOcr({"--json", "--font", font_, Image(name, kTwoLines, GetParam())});
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  QJsonObject expected = ParseJson(reference.out);
  QJsonObject actual = ParseJson(run.out);
  EXPECT_EQ(actual["text"].toString(), QString("VIRE\r\nON\r\n"));
  expected.remove("file");
  actual.remove("file");
  EXPECT_EQ(actual, expected);
}

INSTANTIATE_TEST_SUITE_P(OcrCommand, Encodings,
                         ::testing::Values(ImageEncoding::Bmp1, ImageEncoding::Bmp4, ImageEncoding::Bmp8,
                                           ImageEncoding::Bmp32, ImageEncoding::Png),
                         EncodingName);

TEST_F(OcrCommand, RectSelectsAsADragInEitherDirection) {
  const std::string image = Image("shot.bmp");
  const Picture picture = DrawText(kTwoLines);
  const int right = picture.width - 1;
  const int bottom = picture.height - 1;
  // Rows 10 to 12 are blank between the two lines; starting on row 11 leaves the first out.
  const std::string down = "0,11," + std::to_string(right) + "," + std::to_string(bottom);
  const std::string up = std::to_string(right) + "," + std::to_string(bottom) + ",0,11";
  for (const char* engine : {"classic", "exact"}) {
    for (const std::string& rect : {down, up}) {
      const testing::OcrRun run = testing::RunOcr({"--json", "--engine", engine, "--font", font_, "--rect", rect, image});
      const QJsonObject object = ParseJson(run.out);
      EXPECT_EQ(object["text"].toString(), QString("ON\r\n")) << engine << " " << rect;
      EXPECT_EQ(object["rect"].toArray(), QJsonArray({0, 11, right, bottom})) << engine << " " << rect;
    }
  }
}

TEST_F(OcrCommand, RectBeyondTheImageReadsOutsidePixels) {
  const std::string image = Image("shot.bmp");
  const Picture picture = DrawText(kTwoLines);
  const std::string inside = "0,0," + std::to_string(picture.width - 1) + "," + std::to_string(picture.height - 1);
  const std::string beyond = "0,0," + std::to_string(picture.width + 4) + "," + std::to_string(picture.height - 1);
  EXPECT_EQ(testing::RunOcr({"--engine", "classic", "--font", font_, "--rect", inside, image}).out, "VIRE\nON\n");
  // Outside pixels read -1, the lowest colour, so they are the ink: every row has ink.
  const testing::OcrRun run = testing::RunOcr({"--json", "--engine", "classic", "--font", font_, "--rect", beyond, image});
  EXPECT_EQ(run.status, kExitSuccess);
  const QJsonObject object = ParseJson(run.out);
  EXPECT_EQ(object["text"].toString(), QString(""));
  EXPECT_EQ(object["rect"].toArray(), QJsonArray({0, 0, picture.width + 4, picture.height - 1}));
}

TEST_F(OcrCommand, ExactTakesPixelsBeyondTheImageAsBackground) {
  const std::string image = Image("shot.bmp");
  // The farthest selection allowed: the reader must not read (or allocate) all of it.
  const std::string limit = std::to_string(kMaxCoordinate);
  const std::string farthest = "-" + limit + ",-" + limit + "," + limit + "," + limit;
  const testing::OcrRun run = testing::RunOcr({"--json", "--font", font_, "--rect", farthest, image});
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  const QJsonObject object = ParseJson(run.out);
  EXPECT_EQ(object["text"].toString(), QString("VIRE\r\nON\r\n"));
  EXPECT_EQ(object["rect"].toArray(), QJsonArray({-kMaxCoordinate, -kMaxCoordinate, kMaxCoordinate, kMaxCoordinate}));

  const std::string away = "100,100,200,200";
  EXPECT_EQ(ParseJson(testing::RunOcr({"--json", "--font", font_, "--rect", away, image}).out)["text"].toString(), QString(""));
}

TEST_F(OcrCommand, SettingsReachTheRun) {
  const std::string path = dir_.File("light-on-dark.bmp");
  testing::WriteImage(DrawText(kTwoLines, kPaper, kInk), ImageEncoding::Bmp24, path);
  // The lowest colour is the background now, so only the reversed check finds the text.
  EXPECT_EQ(testing::RunOcr({"--engine", "classic", "--font", font_, path}).out, "");
  EXPECT_EQ(testing::RunOcr({"--engine", "classic", "--font", font_, "--reversed", path}).out, "VIRE\nON\n");
  // Three ink colours out of two listed: every pixel counts as ink and nothing is read.
  EXPECT_EQ(testing::RunOcr({"--engine", "classic", "--font", font_, "--reversed", "--color-count", "3", path}).out, "");

  const QJsonObject settings =
      ParseJson(testing::RunOcr({"--json", "--font", font_, "--thickness", "4", "--color-gap", "small", "--color-count", "2",
                     "--reversed", "--engine", "classic", path})
                    .out)["settings"]
          .toObject();
  EXPECT_EQ(settings, QJsonObject({{"thickness", -4}, {"colorGap", 500000}, {"colorCount", 1}, {"reversed", true}}));
}

TEST_F(OcrCommand, ClassicMarksShowTheInkInTheMarkColour) {
  const std::string first = Image("first.bmp", {"VIRE"});
  const std::string second = Image("second.png", {"ON", "CHE"}, ImageEncoding::Png);
  std::filesystem::create_directory(dir_.File("marks"));
  const testing::OcrRun run = testing::RunOcr({"--json", "--engine", "classic", "--font", font_, "--marks",
                              dir_.File("marks/%n-marks.png"), first, second});
  ASSERT_EQ(run.status, kExitSuccess) << run.err;

  // The mark is |colour - 0x7FFFFF| in the packed form: black would be marked 0x7FFFFF.
  const Color mark = kInk - 0x7FFFFF;
  static_assert(kInk > 0x7FFFFF);
  const auto lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 2u);
  const std::vector<std::pair<std::string, std::vector<std::string>>> shots = {{"first", {"VIRE"}},
                                                                              {"second", {"ON", "CHE"}}};
  for (std::size_t i = 0; i < shots.size(); ++i) {
    const Picture drawn = DrawText(shots[i].second);
    const QImage marks(QString::fromStdString(dir_.File("marks/" + shots[i].first + "-marks.png")));
    ASSERT_FALSE(marks.isNull()) << shots[i].first;
    ASSERT_EQ(marks.size(), QSize(drawn.width, drawn.height));
    int marked = 0;
    for (int y = 0; y < drawn.height; ++y) {
      for (int x = 0; x < drawn.width; ++x) {
        const QRgb shown = marks.pixel(x, y);
        const Color color = PackColor(qRed(shown), qGreen(shown), qBlue(shown));
        EXPECT_EQ(color, drawn.At(x, y) == kInk ? mark : kPaper) << x << "," << y;
        marked += color == mark;
      }
    }
    EXPECT_EQ(ParseJson(lines[i])["marked"].toInt(), marked);
  }
}

TEST_F(OcrCommand, AMarksFileThatCannotBeWrittenIsAFailure) {
  const std::string marks = dir_.File("no-such-folder/marks.png");
  const testing::OcrRun run = testing::RunOcr({"--font", font_, "--marks", marks, Image("shot.bmp")});
  EXPECT_EQ(run.status, kExitInputFailed);
  EXPECT_EQ(run.out, "VIRE\nON\n");
  EXPECT_NE(run.err.find("cannot write marks \"" + marks + "\""), std::string::npos) << run.err;
}

TEST_F(OcrCommand, ALoneSurrogateSurvivesInJson) {
  const std::string image = Image("odd.bmp", {"O*"});
  for (const char* engine : {"classic", "exact"}) {
    const testing::OcrRun json = testing::RunOcr({"--json", "--engine", engine, "--font", font_, image});
    EXPECT_NE(json.out.find(R"("text":"O\ud800\r\n")"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find(R"("code":55296)"), std::string::npos) << json.out;
    // Plain text is UTF-8, which has no form for half a pair.
    EXPECT_EQ(testing::RunOcr({"--engine", engine, "--font", font_, image}).out, "O\xEF\xBF\xBD\n") << engine;
  }
}

}  // namespace
}  // namespace vireon::ocr
