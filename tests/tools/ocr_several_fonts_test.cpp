// vireon-ocr reading with several fonts at once, as a process: --font given more than once,
// and --all-fonts with a ROM image of several fonts. A word in the test font and a number
// in block digits share one picture; each block is read by its own font and named in JSON,
// while plain output is only the text.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

#include "tests/support/nitro_packing.h"
#include "tests/support/ocr_run.h"
#include "tests/tools/ocr_fixtures.h"

namespace vireon::testing {
namespace {

// Block digits in 6 x 5 cells, 6 pixels apart: a HUD font unlike the test font's letters.
const std::map<char, std::vector<std::string>> kDigits = {
    {'0', {"#####", "#...#", "#...#", "#...#", "#####"}},
    {'1', {"..#..", ".##..", "..#..", "..#..", ".###."}},
    {'2', {"#####", "....#", "#####", "#....", "#####"}},
    {'3', {"#####", "....#", ".####", "....#", "#####"}},
};

NftrBuilder DigitFont() {
  NftrBuilder builder;
  builder.Cell(6, 5).DefaultWidths(0, 5, 6);
  std::vector<std::pair<std::uint16_t, std::uint16_t>> map;
  for (const auto& [digit, rows] : kDigits) {
    map.emplace_back(static_cast<std::uint16_t>(digit), static_cast<std::uint16_t>(map.size()));
    builder.Glyph(rows);
  }
  builder.MapScan(map);
  return builder;
}

void DrawDigits(Picture& picture, const std::string& digits, int left, int top) {
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const std::vector<std::string>& rows = kDigits.at(digits[i]);
    for (std::size_t y = 0; y < rows.size(); ++y) {
      for (std::size_t x = 0; x < rows[y].size(); ++x) {
        if (rows[y][x] == '#') picture.Set(left + 6 * static_cast<int>(i) + static_cast<int>(x), top + static_cast<int>(y), kInk);
      }
    }
  }
}

class SeveralFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    TestFont().WriteTo(dir_.File("word.nftr"));
    DigitFont().WriteTo(dir_.File("digits.nftr"));
    // "VIRE" in the test font at the top left, "2013" in block digits at the foot.
    const Picture word = DrawText({"VIRE"});
    Picture screen(96, 48, kPaper);
    for (int y = 0; y < word.height; ++y) {
      for (int x = 0; x < word.width; ++x) screen.Set(x, y, word.At(x, y));
    }
    DrawDigits(screen, "2013", 50, 34);
    WriteImage(screen, ImageEncoding::Png, dir_.File("screen.png"));
  }

  static OcrRun Execute(const std::vector<std::string>& arguments) {
    return RunOcrProcess(VIREON_OCR_PROGRAM, arguments);
  }

  // The fonts the JSON line of one picture names, block by block.
  static std::vector<std::string> BlockFonts(const std::string& jsonLine) {
    std::vector<std::string> fonts;
    const nlohmann::json reading = nlohmann::json::parse(jsonLine);
    for (const nlohmann::json& block : reading.at("blocks")) fonts.push_back(block.value("font", std::string()));
    return fonts;
  }

  TempDir dir_;
};

TEST_F(SeveralFonts, EachFontGivenReadsTheBlockItDraws) {
  const std::string word = dir_.File("word.nftr");
  const std::string digits = dir_.File("digits.nftr");
  // One font alone reads its own text only.
  EXPECT_EQ(Execute({"--font", word, dir_.File("screen.png")}).out, "VIRE\n");
  EXPECT_EQ(Execute({"--font", digits, dir_.File("screen.png")}).out, "2013\n");
  for (const std::vector<std::string>& order : {std::vector{word, digits}, std::vector{digits, word}}) {
    const OcrRun text = Execute({"--font", order[0], "--font", order[1], dir_.File("screen.png")});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out, "VIRE\n\n2013\n");
    EXPECT_EQ(text.err, "");
    const OcrRun json = Execute({"--font", order[0], "--json", "--font=" + order[1], dir_.File("screen.png")});
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(BlockFonts(json.out), (std::vector<std::string>{word, digits})) << json.out;
  }
  // A selection is read whole by the font that explains it, named beside its characters.
  const OcrRun selection =
      Execute({"--font", word, "--font", digits, "--json", "--rect", "45,30,95,47", dir_.File("screen.png")});
  EXPECT_EQ(selection.status, 0) << selection.err;
  const nlohmann::json reading = nlohmann::json::parse(selection.out);
  EXPECT_EQ(reading.at("font"), digits);
  EXPECT_EQ(reading.at("text"), "2013\r\n");
}

TEST_F(SeveralFonts, AllFontsOfARomReadTogether) {
  RomBuilder rom;
  rom.File("/data/font/word.NFTR", TestFont().Build())
      .File("/data/font/digits.NFTR", DigitFont().Build())
      .File("/data/font/broken.NFTR", {'R', 'T', 'F', 'N', 0xFF, 0xFE, 0, 1, 16, 0, 0, 0, 0, 0, 0, 0});
  const std::string path = dir_.File("game.nds");
  rom.WriteTo(path);

  const OcrRun text = Execute({"--font", path, "--all-fonts", dir_.File("screen.png")});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out, "VIRE\n\n2013\n");
  // The font that cannot be decoded is named and left out; the run goes on.
  EXPECT_NE(text.err.find("left out the font " + path + ":/data/font/broken.NFTR: "), std::string::npos) << text.err;

  const OcrRun json = Execute({"--all-fonts", "--json", "--font", path, dir_.File("screen.png")});
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(BlockFonts(json.out), (std::vector<std::string>{path + ":/data/font/word.NFTR", path + ":/data/font/digits.NFTR"}))
      << json.out;
}

TEST_F(SeveralFonts, RefusalsNameTheOptionOrTheFont) {
  const std::string word = dir_.File("word.nftr");
  const std::string digits = dir_.File("digits.nftr");
  struct Refusal {
    std::vector<std::string> arguments;
    int status;
    std::string said;
  };
  const std::vector<Refusal> refusals = {
      {{"--engine", "classic", "--font", word, "--font", digits}, 2, "--font: given more than once, reads with the exact engine only"},
      {{"--engine", "classic", "--font", word, "--all-fonts"}, 2, "--all-fonts: reads with the exact engine only"},
      {{"--font", word, "--font", dir_.File("gone.nftr")}, 1, "gone.nftr"},
  };
  for (const Refusal& refusal : refusals) {
    std::vector<std::string> arguments = refusal.arguments;
    arguments.push_back(dir_.File("screen.png"));
    const OcrRun run = Execute(arguments);
    EXPECT_EQ(run.status, refusal.status) << refusal.said;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(refusal.said), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace vireon::testing
