// The font key's two forms (a file, a font inside a ROM image) and what a file given as a
// font holds.

#include "workbench/core/font_location.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/draw_text.h"
#include "tests/support/nftr_builder.h"
#include "tests/support/nitro_packing.h"
#include "workbench/core/font_file_contents.h"

namespace vireon {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Write(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(FontLocationTest, KeysReadBackAsTheyWereWrittenAndOlderPlainPathsStayFiles) {
  testing::TempDir dir;
  // A folder whose name ends in a colon: a path that exists is the file, whatever it holds.
  const std::string oddFolder = dir.File("saves:");
  std::filesystem::create_directory(oddFolder);
  const std::string oddFont = oddFolder + "/talk.nftr";
  Write(oddFont, Bytes{'R', 'T', 'F', 'N'});
  const std::string rom = dir.File("game.nds");
  Write(rom, Bytes(16, 0));

  struct Case {
    std::string key;
    FontLocation expected;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {dir.File("talk.nftr"), {dir.File("talk.nftr"), ""}, "talk.nftr"},
      {rom + ":/data/font/talk.NFTR", {rom, "/data/font/talk.NFTR"}, "game.nds:/data/font/talk.NFTR"},
      {rom + ":/data/font.narc/1", {rom, "/data/font.narc/1"}, "game.nds:/data/font.narc/1"},
      {oddFont, {oddFont, ""}, "talk.nftr"},
      {oddFolder + "/game.nds:/a.NFTR", {oddFolder + "/game.nds", "/a.NFTR"}, "game.nds:/a.NFTR"},
      {"", {"", ""}, ""},
  };
  for (const Case& c : cases) {
    const FontLocation location = FontLocationFromKey(c.key);
    EXPECT_EQ(location.file, c.expected.file) << c.key;
    EXPECT_EQ(location.innerPath, c.expected.innerPath) << c.key;
    EXPECT_EQ(FontKeyText(location), c.key);
    EXPECT_EQ(FontShownName(location), c.shown) << c.key;
  }
}

// A font file, a ROM image of two fonts, one of none, one with broken tables, an archive,
// compressed fonts and decoys, each as the Load NFTR command and a drop see it.
class FontFileContentsTest : public ::testing::Test {
 protected:
  std::string Put(const std::string& name, const Bytes& bytes) const {
    Write(dir_.File(name), bytes);
    return dir_.File(name);
  }

  testing::TempDir dir_;
  Bytes font_ = testing::MakeNftrBuilder(testing::BlockLetters()).Build();
};

TEST_F(FontFileContentsTest, OnlyPackedFilesThatHoldFontsOfferAChoice) {
  const std::string text = "Hello, hero.";
  const Bytes words(text.begin(), text.end());
  struct Case {
    std::string name;
    Bytes bytes;
    std::vector<std::string> offered;  // inner paths; none: no choice, the readers decide
    bool takenAsFont;
  };
  const std::vector<Case> cases = {
      {"plain.nftr", font_, {}, true},
      {"picture.bmp", Bytes{'B', 'M', 0x36, 0x40, 0, 0}, {}, false},
      {"two.nds", testing::RomBuilder().File("/readme.txt", words).File("/f/a.NFTR", font_).File("/f/b.NFTR", testing::CompressLz10(font_)).Build(),
       {"/f/a.NFTR", "/f/b.NFTR"}, true},
      {"none.nds", testing::RomBuilder().File("/readme.txt", words).Build(), {}, true},
      {"broken.nds", Bytes(600, 0xEE), {}, true},
      {"fonts.narc", testing::NarcBuilder().File(font_).File(words).File(font_).Build(), {"/0", "/2"}, true},
      {"talk.lz", testing::CompressLz11(font_), {}, true},
      {"one.narc.lz", testing::CompressLz10(testing::NarcBuilder().File(words).File(font_).Build()), {}, true},
      {"two.narc.lz", testing::CompressLz10(testing::NarcBuilder().File(font_).File(font_).Build()), {"/0", "/1"}, true},
      {"story.lz", testing::CompressLz10(words), {}, false},
  };
  for (const Case& c : cases) {
    const std::string path = Put(c.name, c.bytes);
    const std::optional<PackedFontList> fonts = FontsToChooseFrom(path);
    std::vector<std::string> offered;
    if (fonts) {
      for (const PackedFontSummary& font : fonts->fonts) {
        offered.push_back(font.path);
        EXPECT_EQ(font.glyphCount, static_cast<int>(testing::BlockLetters().glyphs.size())) << c.name << font.path;
      }
    }
    EXPECT_EQ(offered, c.offered) << c.name;
    EXPECT_EQ(IsFontSource(path), c.takenAsFont) << c.name;
  }
  EXPECT_FALSE(IsFontSource(dir_.File("gone.nds")));
  EXPECT_FALSE(FontsToChooseFrom(dir_.File("gone.nds")));
}

}  // namespace
}  // namespace vireon
