#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/recognition/exact/exact_fixtures.h"
#include "tests/support/unifont_check.h"
#include "tests/support/nftr_builder.h"
#include "tests/support/ocr_run.h"
#include "tests/support/video_writer.h"
#include "tests/video/recorded_scenes.h"
#include "tools/ocr_command.h"

namespace vireon {
namespace {

// A drawn recording and its font as files, as a user gives them to vireon-ocr.
class OcrVideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::UnifontInstalled());
    const testing::NftrBuilder builder = testing::UnifontBuilder(testing::FontKind::Monospaced, testing::kPrintableAscii);
    fontPath_ = (std::filesystem::path(folder_.path()) / "font.nftr").string();
    builder.WriteTo(fontPath_);
    const DecodedFont font = testing::Decode(builder);
    // No extension: recordings are told from pictures by their content.
    recordingPath_ = (std::filesystem::path(folder_.path()) / "playthrough").string();
    const testing::RecordedScene scene = testing::RecordedScenes().front();
    std::string error;
    auto writer = testing::VideoWriter::Open(recordingPath_, scene.width, scene.height, testing::VideoSpec{}, error);
    ASSERT_TRUE(writer) << error;
    for (int frame = 0; frame < scene.frameCount; ++frame) ASSERT_TRUE(writer->Add(testing::DrawFrame(scene, font, frame)));
    ASSERT_TRUE(writer->Close());
  }

  // Keeps the streams of the last run for the checks after it.
  int Run(const std::vector<std::string>& arguments) {
    last_ = testing::RunOcr(arguments);
    return last_.status;
  }

  testing::TempDir folder_;
  std::string fontPath_;
  std::string recordingPath_;
  testing::OcrRun last_;
};

TEST_F(OcrVideoTest, WritesTheScriptOfADrawnRecordingAsSubtitles) {
  ASSERT_EQ(Run({"--font", fontPath_, "--format", "srt", recordingPath_}), ocr::kExitSuccess) << last_.err;
  // Typed from frame 5 at two frames a letter (23 letters), held 40 frames, cleared at
  // frame 91; the next line typed from frame 103 (13 letters) and cleared at frame 169.
  EXPECT_EQ(last_.out,
            "1\n00:00:00,083 --> 00:00:01,517\nHello there,\ntraveller.\n\n"
            "2\n00:00:01,717 --> 00:00:02,817\nWhere to now?\n\n");
  EXPECT_EQ(last_.err, "");
}

TEST_F(OcrVideoTest, ReadsAStretchAsTabSeparatedRows) {
  ASSERT_EQ(Run({"--font", fontPath_, "--format", "tsv", "--from", "1.8", "--every", "2", "--rect", "0,100,255,191", recordingPath_}),
            ocr::kExitSuccess)
      << last_.err;
  // Already shown when the stretch begins at frame 108; frame 170 is the first sampled one without it.
  EXPECT_EQ(last_.out, "start\tend\ttext\n1.800\t2.833\tWhere to now?\n");
}

TEST_F(OcrVideoTest, ABrokenInputIsNamedAndTheOthersStillRead) {
  const std::string broken = (std::filesystem::path(folder_.path()) / "broken.mkv").string();
  std::ifstream in(recordingPath_, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ofstream(broken, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  EXPECT_EQ(Run({"--font", fontPath_, "--format", "json", broken, recordingPath_}), ocr::kExitInputFailed);
  EXPECT_NE(last_.err.find(broken + ": the video breaks off"), std::string::npos) << last_.err;
  EXPECT_NE(last_.out.find("\"text\":\"Where to now?\""), std::string::npos) << last_.out;
}

TEST_F(OcrVideoTest, RefusesBadVideoOptions) {
  EXPECT_EQ(Run({"--font", fontPath_, "--format", "vtt", recordingPath_}), ocr::kExitUsage);
  EXPECT_EQ(Run({"--font", fontPath_, "--every", "0", recordingPath_}), ocr::kExitUsage);
  EXPECT_EQ(Run({"--font", fontPath_, "--from", "-1", recordingPath_}), ocr::kExitUsage);
  EXPECT_EQ(Run({"--font", fontPath_, "--from", "3", "--to", "2", recordingPath_}), ocr::kExitUsage);
  EXPECT_EQ(Run({"--font", fontPath_, "--engine", "classic", recordingPath_}), ocr::kExitInputFailed);
  EXPECT_NE(last_.err.find("only the exact engine"), std::string::npos) << last_.err;
  EXPECT_EQ(Run({"--font", fontPath_, "--format", "codes", recordingPath_}), ocr::kExitInputFailed);
  EXPECT_NE(last_.err.find("is a recording: its transcript is written as srt, json or tsv"), std::string::npos) << last_.err;
}

TEST_F(OcrVideoTest, InputsThatAreNeitherPictureNorRecordingAreNamed) {
  const std::string text = (std::filesystem::path(folder_.path()) / "notes.mkv").string();
  std::ofstream(text) << "just some notes, no frames\n";
  EXPECT_EQ(Run({"--font", fontPath_, "--format", "tsv", text, recordingPath_}), ocr::kExitInputFailed);
  EXPECT_NE(last_.err.find(text), std::string::npos) << last_.err;
  // The recording is still read, and the picture table's heading is not printed for it.
  EXPECT_NE(last_.out.find("start\tend\ttext\n"), std::string::npos) << last_.out;
  EXPECT_NE(last_.out.find("Where to now?"), std::string::npos) << last_.out;
}

TEST_F(OcrVideoTest, SubRipIsForRecordingsOnly) {
  const std::string picture = (std::filesystem::path(folder_.path()) / "shot.png").string();
  // A PNG signature is enough for the picture side to claim it.
  std::ofstream(picture, std::ios::binary) << "\x89PNG\r\n\x1a\n";
  EXPECT_EQ(Run({"--font", fontPath_, "--format", "srt", picture}), ocr::kExitInputFailed);
  EXPECT_NE(last_.err.find("is a picture: --format srt is for recordings"), std::string::npos) << last_.err;
}

}  // namespace
}  // namespace vireon
