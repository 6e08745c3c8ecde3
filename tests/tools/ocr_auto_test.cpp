// --auto: the settings search of the window, answered as a batch user would.

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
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

struct Settings {
  int thickness;
  int colorGap;
  int colorCount;
  bool reversed;
};

// A picture, the search's arguments, and where it must end.
struct SearchCase {
  const char* name;
  std::vector<std::string> lines;
  bool lightOnDark;
  std::vector<std::string> arguments;  // besides --font and the image
  std::string text;                    // as printed
  Settings settings;
  int level;
  bool found;
};

void PrintTo(const SearchCase& c, std::ostream* out) { *out << c.name; }

class AutoSearchTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::TestFont().WriteTo(font_); }

  static Picture Draw(const std::vector<std::string>& lines, bool lightOnDark) {
    return lightOnDark ? DrawText(lines, kPaper, kInk) : DrawText(lines);
  }

  std::string Image(const std::string& name, const std::vector<std::string>& lines, bool lightOnDark) {
    const std::string path = dir_.File(name + ".bmp");
    testing::WriteImage(Draw(lines, lightOnDark), ImageEncoding::Bmp24, path);
    return path;
  }

  testing::TempDir dir_;
  std::string font_ = dir_.File("font.nftr");
};

class AutoSearch : public AutoSearchTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(AutoSearch, EndsAtTheFirstResultOrWithNothingFound) {
  const SearchCase& c = GetParam();
  const std::string image = Image(c.name, c.lines, c.lightOnDark);
  std::vector<std::string> arguments = {"--engine", "classic", "--font", font_};
  arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
  arguments.push_back(image);

  const testing::OcrRun plain = testing::RunOcr(arguments);
  EXPECT_EQ(plain.status, kExitSuccess) << plain.err;
  EXPECT_EQ(plain.out, c.text);
  if (c.found) {
    EXPECT_EQ(plain.err, "");
  } else {
    EXPECT_EQ(plain.err.rfind("vireon-ocr: nothing found in \"" + image + "\"", 0), 0u) << plain.err;
    EXPECT_EQ(plain.err.find('\n'), plain.err.size() - 1) << plain.err;
  }

  arguments.insert(arguments.begin(), "--json");
  const testing::OcrRun json = testing::RunOcr(arguments);
  ASSERT_EQ(json.status, kExitSuccess) << json.err;
  const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(json.out)).object();
  EXPECT_EQ(object["settings"].toObject(), QJsonObject({{"thickness", c.settings.thickness},
                                                        {"colorGap", c.settings.colorGap},
                                                        {"colorCount", c.settings.colorCount},
                                                        {"reversed", c.settings.reversed}}));
  const QJsonObject search = object["auto"].toObject();
  EXPECT_EQ(search["level"].toInt(), c.level);
  EXPECT_EQ(search["found"].toBool(), c.found);
  EXPECT_EQ(search["accuracy"].toString().toStdString(), c.arguments.at(1));
  if (!c.found) {
    EXPECT_EQ(object["text"].toString(), QString(""));
    EXPECT_EQ(object["marked"].toInt(), 0);
  }
}

// The picture is 36 x 24 with cells of 8 x 10: the search rectangle (35 x 23, its size
// without the 1 a pixel adds) holds 4 x 2 = 8 whole cells, one line of it 4 x 1.
INSTANTIATE_TEST_SUITE_P(
    OcrCommand, AutoSearch,
    ::testing::Values(
        // Light on dark needs the reversed check. The first trial that has it (thickness 1,
        // one colour, no gap) reads all 10 characters, more than 8 / 2.
        SearchCase{"LightOnDark", {"VIRE", "ON"}, true, {"--auto", "normal"}, "VIRE\nON\n", {-1, 0, 0, true}, 2, true},
        // Only the second line, in the rectangle --rect gives: 4 x 1 cells. "ON\r\n" is no
        // more than 4, so it takes the second pass to be a result.
        SearchCase{"LightOnDarkSecondLine",
                   {"VIRE", "ON"},
                   true,
                   {"--auto", "high", "--rect", "35,23,0,11"},
                   "ON\n",
                   {-1, 0, 0, true},
                   2,
                   true},
        // "ON\r\n" is 4 characters: not more than 8 at level 1, nor (strictly) than 8 / 2,
        // but more than 8 / 3. Normal ink on light paper is found without the reversed check.
        SearchCase{"ShortTextNeedsLowerAccuracy", {"ON", "    "}, false, {"--auto", "high"}, "ON\n",
                   {-1, 0, 0, false}, 3, true},
        // Nothing to read: every level down to 4, ending with the last trial's settings.
        SearchCase{"BlankPicture", {"    ", "    "}, false, {"--auto", "low"}, "", {-2, 1500000, 4, true}, 4, false},
        SearchCase{"BlankFromHigh", {"    ", "    "}, true, {"--auto", "high"}, "", {-2, 1500000, 4, true}, 4, false}),
    [](const ::testing::TestParamInfo<SearchCase>& test) { return std::string(test.param.name); });

TEST_F(AutoSearchTest, MarksAreThoseOfTheTrialItStoppedAtOrNone) {
  const std::vector<std::string> text = {"VIRE", "ON"};
  const std::vector<std::string> blank = {"    "};
  const testing::OcrRun run = testing::RunOcr({"--engine", "classic", "--auto", "normal", "--font", font_, "--marks",
                              dir_.File("%n-marks.png"), Image("text", text, true), Image("blank", blank, false)});
  ASSERT_EQ(run.status, kExitSuccess) << run.err;

  // The reversed check takes the light text as ink, marked |colour - 0x7FFFFF|; nothing found
  // leaves the picture as it is.
  struct Expected {
    const char* file;
    Picture drawn;
    Color marked;
  };
  const Expected shots[] = {{"text-marks.png", Draw(text, true), kPaper - 0x7FFFFF},
                            {"blank-marks.png", Draw(blank, false), kPaper}};
  for (const Expected& shot : shots) {
    const QImage marks(QString::fromStdString(dir_.File(shot.file)));
    ASSERT_EQ(marks.size(), QSize(shot.drawn.width, shot.drawn.height)) << shot.file;
    for (int y = 0; y < shot.drawn.height; ++y) {
      for (int x = 0; x < shot.drawn.width; ++x) {
        const QRgb shown = marks.pixel(x, y);
        const Color original = shot.drawn.At(x, y);
        EXPECT_EQ(PackColor(qRed(shown), qGreen(shown), qBlue(shown)), original == kPaper ? shot.marked : original)
            << shot.file << " " << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace vireon::ocr
