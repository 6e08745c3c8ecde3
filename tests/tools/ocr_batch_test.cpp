// Script extraction through the whole command: folders in, the output formats, --unique,
// --output-dir and the character table.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "batch/character_table.h"
#include "font/nftr_decoder.h"
#include "tests/support/ocr_run.h"
#include "tests/tools/ocr_fixtures.h"
#include "tools/ocr_command.h"

namespace vireon::ocr {
namespace {

namespace fs = std::filesystem;
using testing::DrawText;
using testing::ImageEncoding;

class OcrBatch : public ::testing::Test {
 protected:
  void SetUp() override { testing::TestFont().WriteTo(font_); }

  // Draws the lines into `relative` below the test folder, making its folders.
  std::string Picture(const std::string& relative, const std::vector<std::string>& lines,
                      ImageEncoding encoding = ImageEncoding::Png) {
    const fs::path path = fs::path(dir_.path()) / relative;
    fs::create_directories(path.parent_path());
    testing::WriteImage(DrawText(lines), encoding, path.string());
    return path.string();
  }

  testing::TempDir dir_;
  std::string font_ = dir_.File("font.nftr");
};

TEST_F(OcrBatch, FolderIsReadInNaturalOrderBesideFilesGivenByThemselves) {
  Picture("shots/shot10.png", {"ON"});
  Picture("shots/shot2.png", {"NO"});
  Picture("shots/scene1/shot1.bmp", {"RE"}, ImageEncoding::Bmp24);
  testing::WriteBytes(dir_.File("shots/notes.txt"), {'h', 'i'});
  const std::string single = Picture("single.png", {"VI"});
  const std::string shots = dir_.File("shots");

  const testing::OcrRun run = testing::RunOcr({"--font", font_, single, shots});
  EXPECT_EQ(run.status, kExitSuccess) << run.err;
  EXPECT_EQ(run.out, "==> " + single + " <==\nVI\n==> " + shots + "/scene1/shot1.bmp <==\nRE\n==> " + shots +
                         "/shot2.png <==\nNO\n==> " + shots + "/shot10.png <==\nON\n");
}

// Archives from Japan often name folders in Shift-JIS: such a name is no UTF-8, and the
// picture inside must still be opened by the bytes the system gave for it.
TEST_F(OcrBatch, PictureInAFolderWhoseNameIsNotUtf8IsRead) {
  Picture("drawn/shot1.png", {"VI"});
  const fs::path odd = fs::path(dir_.path()) / std::string("\x83\x65\x83\x4C\x83\x58\x83\x67\xFF");
  fs::rename(fs::path(dir_.path()) / "drawn", odd);

  const testing::OcrRun folder = testing::RunOcr({"--font", font_, odd.string()});
  EXPECT_EQ(folder.status, kExitSuccess) << folder.err;
  EXPECT_EQ(folder.out, "VI\n") << folder.err;

  const std::string file = (odd / "shot1.png").string();
  const testing::OcrRun given = testing::RunOcr({"--font", font_, "--marks", (odd / "marks.png").string(), file});
  EXPECT_EQ(given.status, kExitSuccess) << given.err;
  EXPECT_EQ(given.out, "VI\n");
  EXPECT_TRUE(fs::exists(odd / "marks.png"));
}

TEST_F(OcrBatch, UnreadablePicturesInAFolderAreReportedAndTheRestRead) {
  Picture("shots/a1.png", {"VI"});
  testing::WriteBytes(dir_.File("shots/a2.png"), {'n', 'o', 't'});
  testing::WriteBytes(dir_.File("shots/a3.bmp"), {});
  Picture("shots/a4.png", {"ON"});

  const testing::OcrRun run = testing::RunOcr({"--font", font_, "--format", "tsv", dir_.File("shots")});
  EXPECT_EQ(run.status, kExitInputFailed);
  EXPECT_EQ(run.out, "file\tline\ttext\n" + dir_.File("shots/a1.png") + "\t1\tVI\n" + dir_.File("shots/a4.png") +
                         "\t1\tON\n");
  EXPECT_NE(run.err.find("a2.png"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("a3.bmp"), std::string::npos) << run.err;
}

// Many pictures, some broken, some read the same: whatever the number of jobs, the output,
// the messages and the exit status are those of a serial run, in input order.
TEST_F(OcrBatch, ParallelJobsGiveTheSerialRunsOutputInInputOrder) {
  const std::vector<std::vector<std::string>> texts = {{"VI"}, {"ON", "NO"}, {"RE"}, {"VI"}, {}, {"NOON"}};
  for (int i = 0; i < 24; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "shots/shot%02d.png", i);
    if (i % 7 == 3) {
      testing::WriteBytes(dir_.File(name), {'b', 'a', 'd'});
    } else {
      Picture(name, texts[static_cast<std::size_t>(i) % texts.size()]);
    }
  }
  const std::string shots = dir_.File("shots");
  for (const char* format : {"text", "json", "tsv"}) {
    for (const char* unique : {"", "--unique"}) {
      std::vector<std::string> arguments = {"--font", font_, "--format", format, shots};
      if (*unique) arguments.push_back(unique);
      arguments.push_back("--jobs");
      arguments.push_back("1");
      const testing::OcrRun serial = testing::RunOcr(arguments);
      ASSERT_EQ(serial.status, kExitInputFailed) << format << unique << serial.err;
      for (const char* jobs : {"2", "5"}) {
        arguments.back() = jobs;
        const testing::OcrRun parallel = testing::RunOcr(arguments);
        EXPECT_EQ(parallel.status, serial.status) << format << unique << " --jobs " << jobs;
        EXPECT_EQ(parallel.out, serial.out) << format << unique << " --jobs " << jobs;
        EXPECT_EQ(parallel.err, serial.err) << format << unique << " --jobs " << jobs;
      }
    }
  }
}

TEST_F(OcrBatch, FormatsWriteEachReadingTheirWay) {
  const std::string picture = Picture("shot.png", {"VIRE", "ON"});
  const struct {
    const char* name;
    std::vector<std::string> options;
    std::string out;
  } cases[] = {
      {"text", {"--format", "text"}, "VIRE\nON\n"},
      {"tsv", {"--format=tsv"}, "file\tline\ttext\n" + picture + "\t1\tVIRE\n" + picture + "\t2\tON\n"},
      {"codes, UTF-16", {"--format", "codes"}, "56 00 49 00 52 00 45 00\n4F 00 4E 00\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"--font", font_, picture};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const testing::OcrRun run = testing::RunOcr(arguments);
    EXPECT_EQ(run.status, kExitSuccess) << c.name << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << c.name;
  }
  const testing::OcrRun json = testing::RunOcr({"--font", font_, "--format", "json", picture});
  EXPECT_EQ(json.out, testing::RunOcr({"--font", font_, "--json", picture}).out);
  EXPECT_EQ(nlohmann::json::parse(json.out)["text"], "VIRE\r\nON\r\n");
}

struct CodesCase {
  const char* name;
  std::uint8_t encodingByte;
  std::map<char, std::uint16_t> codes;
  const char* out;  // the reading of "VI*" and "ON"
};

class CodesFormat : public OcrBatch, public ::testing::WithParamInterface<CodesCase> {};

TEST_P(CodesFormat, WritesTheBytesTheFontsEncodingStores) {
  testing::TestFontCoded(GetParam().encodingByte, GetParam().codes).WriteTo(font_);
  const std::string picture = Picture("shot.png", {"VI*", "ON"});
  for (const char* engine : {"exact", "classic"}) {
    const testing::OcrRun run = testing::RunOcr({"--font", font_, "--engine", engine, "--format", "codes", picture});
    EXPECT_EQ(run.status, kExitSuccess) << engine << ": " << run.err;
    EXPECT_EQ(run.out, GetParam().out) << engine;
  }
}

// '*' keeps the lone surrogate 0xD800: two bytes in UTF-16, no form in the others.
INSTANTIATE_TEST_SUITE_P(
    OcrBatch, CodesFormat,
    ::testing::Values(CodesCase{"Utf16", 1, {{'V', 0x3042}}, "42 30 49 00 00 D8\n4F 00 4E 00\n"},
                      CodesCase{"Utf8", 0, {{'V', 0x3042}, {'I', 0xE9}}, "E3 81 82 C3 A9 ??\n4F 4E\n"},
                      CodesCase{"ShiftJis", 2, {{'V', 0x82A0}, {'I', 0xB1}, {'*', 0x8140}}, "82 A0 B1 81 40\n4F 4E\n"},
                      CodesCase{"Windows1252", 3, {{'V', 0x80}, {'*', 0xE9}}, "80 49 E9\n4F 4E\n"}),
    [](const ::testing::TestParamInfo<CodesCase>& test) { return std::string(test.param.name); });

TEST_F(OcrBatch, UniqueLeavesOutRepeatsAndEmptyReadings) {
  for (const auto& [name, lines] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"s1.png", {"VI"}}, {"s2.png", {"VI"}}, {"s3.png", {}}, {"s4.png", {"VI"}}, {"s5.png", {"ON"}}}) {
    Picture("shots/" + name, lines.empty() ? std::vector<std::string>{" "} : lines);
  }
  const std::string shots = dir_.File("shots");
  const testing::OcrRun run = testing::RunOcr({"--font", font_, "--unique", shots});
  EXPECT_EQ(run.status, kExitSuccess) << run.err;
  EXPECT_EQ(run.out, "==> " + shots + "/s1.png <==\nVI\n==> " + shots + "/s5.png <==\nON\n");
}

TEST_F(OcrBatch, OutputDirMirrorsThePicturesWithOneTextFileEach) {
  Picture("shots/a.png", {"VI"});
  Picture("shots/deep/b.bmp", {"RE", "ON"}, ImageEncoding::Bmp24);
  Picture("c.png", {"NO"});
  const std::string out = dir_.File("texts");
  const testing::OcrRun run = testing::RunOcr({"--font", font_, "--output-dir", out, dir_.File("shots"), dir_.File("c.png")});
  EXPECT_EQ(run.status, kExitSuccess) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(testing::ReadText(out + "/a.txt"), "VI\n");
  EXPECT_EQ(testing::ReadText(out + "/deep/b.txt"), "RE\nON\n");
  EXPECT_EQ(testing::ReadText(out + "/c.txt"), "NO\n");
}

TEST_F(OcrBatch, OutputDirRefusesTwoPicturesForOneTextFile) {
  Picture("shots/a.png", {"VI"});
  Picture("shots/a.bmp", {"VI"}, ImageEncoding::Bmp24);
  const testing::OcrRun run = testing::RunOcr({"--font", font_, "--output-dir", dir_.File("texts"), dir_.File("shots")});
  EXPECT_EQ(run.status, kExitUsage);
  EXPECT_NE(run.err.find("would both write their text to"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(dir_.File("texts")));
}

TEST_F(OcrBatch, ExportTableWritesTheFontsCharacterMapWithoutNeedingPictures) {
  const testing::OcrRun text = testing::RunOcr({"--font", font_, "--export-table", dir_.File("font.tbl")});
  EXPECT_EQ(text.status, kExitSuccess) << text.err;
  const Result<DecodedFont> font = DecodeNftrFile(font_);
  ASSERT_TRUE(font) << font.error();
  const std::vector<batch::TableEntry> entries = batch::CharacterTable(font.value());
  EXPECT_EQ(testing::ReadText(dir_.File("font.tbl")), batch::TableText(entries));
  // The lone surrogate '*' maps to is no character: a placeholder, last by its code.
  EXPECT_EQ(entries.back().code, 0xD800);
  EXPECT_TRUE(entries.back().placeholder);

  const testing::OcrRun json = testing::RunOcr({"--font", font_, "--json", "--export-table", dir_.File("font.json")});
  EXPECT_EQ(json.status, kExitSuccess) << json.err;
  std::istringstream lines(testing::ReadText(dir_.File("font.json")));
  std::size_t count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    const auto object = nlohmann::json::parse(line);
    EXPECT_TRUE(object.contains("glyph") && object.contains("width") && object.contains("advance")) << line;
  }
  EXPECT_EQ(count, entries.size());
}

TEST_F(OcrBatch, ExportTableThatCannotBeWrittenIsAFailure) {
  const testing::OcrRun run = testing::RunOcr({"--font", font_, "--export-table", dir_.File("font.nftr/table.tbl")});
  EXPECT_EQ(run.status, kExitInputFailed);
  EXPECT_NE(run.err.find("cannot write the character table"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace vireon::ocr
