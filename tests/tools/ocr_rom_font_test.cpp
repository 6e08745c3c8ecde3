// Fonts inside a game's ROM on the command line: --list-fonts, and a ROM of several fonts
// given to --font, which has each font tried on the pictures and reads with the best.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/nitro_packing.h"
#include "tests/support/ocr_run.h"
#include "tests/tools/ocr_fixtures.h"

namespace vireon::testing {
namespace {

class RomFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteImage(DrawText({"VIRE", "ON"}), ImageEncoding::Png, dir_.File("shot.png"));
  }

  // A ROM whose menu font lacks the letters of "VIRE" and whose talk font has them all,
  // the menu font first unless `order` says otherwise, with a broken font beside them.
  enum class Order { MenuFirst, TalkFirst };
  std::string WriteRom(Order order) const {
    RomBuilder rom;
    const auto menu = TestFont("VIRE").Build();
    const auto talk = TestFont().Build();
    if (order == Order::MenuFirst) {
      rom.File("/data/font/a.NFTR", menu).File("/data/font/b.NFTR", talk);
    } else {
      rom.File("/data/font/a.NFTR", talk).File("/data/font/b.NFTR", menu);
    }
    rom.File("/data/font/broken.NFTR", {'R', 'T', 'F', 'N', 0xFF, 0xFE, 0, 1, 16, 0, 0, 0, 0, 0, 0, 0});
    const std::string path = dir_.File(order == Order::MenuFirst ? "menu-first.nds" : "talk-first.nds");
    rom.WriteTo(path);
    return path;
  }

  TempDir dir_;
};

TEST_F(RomFonts, ListsEachFontWithItsGlyphsCellAndDepth) {
  const std::string rom = WriteRom(Order::MenuFirst);
  const OcrRun text = RunOcr({"--list-fonts", rom});
  EXPECT_EQ(text.status, 0) << text.err;
  std::istringstream lines(text.out);
  std::string menu, talk, broken, more;
  std::getline(lines, menu);
  std::getline(lines, talk);
  std::getline(lines, broken);
  EXPECT_EQ(menu, "/data/font/a.NFTR\t5 glyphs\t8x10 cell\t1 bpp");
  EXPECT_EQ(talk, "/data/font/b.NFTR\t9 glyphs\t8x10 cell\t1 bpp");
  EXPECT_EQ(broken.rfind("/data/font/broken.NFTR\tcannot be read: ", 0), 0u) << broken;
  EXPECT_FALSE(std::getline(lines, more)) << more;

  const OcrRun json = RunOcr({"--json", "--list-fonts", rom});
  EXPECT_EQ(json.status, 0) << json.err;
  std::istringstream objects(json.out);
  std::vector<nlohmann::json> fonts;
  for (std::string line; std::getline(objects, line);) fonts.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(fonts.size(), 3u) << json.out;
  EXPECT_EQ(fonts[1], (nlohmann::json{{"path", "/data/font/b.NFTR"}, {"glyphs", 9}, {"cellWidth", 8},
                                      {"cellHeight", 10}, {"bitsPerPixel", 1}}));
  EXPECT_EQ(fonts[2].at("path"), "/data/font/broken.NFTR");
  EXPECT_FALSE(fonts[2].at("problem").get<std::string>().empty());
  EXPECT_FALSE(fonts[2].contains("glyphs"));
}

TEST_F(RomFonts, AFontFileListsItselfAndAMissingFileIsAnInputFailure) {
  TestFont().WriteTo(dir_.File("font.nftr"));
  const OcrRun font = RunOcr({"--list-fonts", dir_.File("font.nftr")});
  EXPECT_EQ(font.status, 0) << font.err;
  EXPECT_EQ(font.out, dir_.File("font.nftr") + "\t9 glyphs\t8x10 cell\t1 bpp\n");

  const OcrRun missing = RunOcr({"--list-fonts", dir_.File("gone.nds")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, "");
  EXPECT_NE(missing.err.find("gone.nds"), std::string::npos) << missing.err;
  EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1) << missing.err;

  // A picture holds no font: listed as nothing, and said so.
  const OcrRun none = RunOcr({"--list-fonts", dir_.File("shot.png")});
  EXPECT_EQ(none.status, 0) << none.err;
  EXPECT_EQ(none.out, "");
  EXPECT_NE(none.err.find("no NFTR font in " + dir_.File("shot.png")), std::string::npos) << none.err;
}

TEST_F(RomFonts, ARomOfSeveralFontsReadsWithTheFontThatExplainsThePictures) {
  for (const Order order : {Order::MenuFirst, Order::TalkFirst}) {
    const std::string rom = WriteRom(order);
    const std::string talk = rom + (order == Order::MenuFirst ? ":/data/font/b.NFTR" : ":/data/font/a.NFTR");
    const OcrRun run = RunOcr({"--font", rom, dir_.File("shot.png")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "VIRE\nON\n");
    EXPECT_NE(run.err.find("chose the font " + talk + ":"), std::string::npos) << run.err;
  }
}

TEST_F(RomFonts, WithoutAPictureToTryTheFontsMustBeNamed) {
  const std::string rom = WriteRom(Order::MenuFirst);
  // Only a table is asked for; a paper picture gives no font any ink to explain.
  WriteImage(Picture(40, 20, kPaper), ImageEncoding::Png, dir_.File("paper.png"));
  for (const std::vector<std::string>& inputs :
       {std::vector<std::string>{"--export-table", dir_.File("t.tbl")}, std::vector<std::string>{dir_.File("paper.png")}}) {
    std::vector<std::string> arguments = {"--font", rom};
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    const OcrRun run = RunOcr(arguments);
    EXPECT_EQ(run.status, 1) << inputs.front();
    EXPECT_NE(run.err.find("holds 3 fonts; name one as " + rom + ":PATH: /data/font/a.NFTR"), std::string::npos)
        << run.err;
  }
}

}  // namespace
}  // namespace vireon::testing
