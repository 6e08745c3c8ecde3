#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/nftr_builder.h"
#include "tests/support/video_writer.h"
#include "video/video_source.h"

namespace vireon {
namespace {

using testing::TempDir;
using testing::VideoCodec;
using testing::VideoSpec;
using testing::VideoWriter;
using video::FrameSelection;
using video::VideoFrame;
using video::VideoSource;

constexpr int kFrames = 30;
constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr double kFrameLength = 1.0 / 60;

// Each frame's own colours, so a frame read back shows which one it is.
Picture Numbered(int frame) {
  Picture picture(kWidth, kHeight, PackColor(frame * 8, 255 - frame * 8, 40));
  for (int x = 0; x < kWidth; ++x) picture.Set(x, frame % kHeight, PackColor(255, 255, frame));
  return picture;
}

std::string WriteNumberedVideo(const TempDir& folder) {
  const std::string path = (std::filesystem::path(folder.path()) / "numbered.mkv").string();
  std::string error;
  auto writer = VideoWriter::Open(path, kWidth, kHeight, VideoSpec{}, error);
  EXPECT_TRUE(writer) << error;
  for (int frame = 0; frame < kFrames; ++frame) EXPECT_TRUE(writer->Add(Numbered(frame)));
  EXPECT_TRUE(writer->Close());
  return path;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Every frame the source hands out, or its error.
Result<std::vector<VideoFrame>> ReadAll(const std::string& path, const FrameSelection& selection) {
  auto source = VideoSource::Open(path, selection);
  if (!source) return Result<std::vector<VideoFrame>>::Failure(source.error());
  std::vector<VideoFrame> frames;
  for (;;) {
    auto next = source.value()->Next();
    if (!next) return Result<std::vector<VideoFrame>>::Failure(next.error());
    if (!next.value()) return frames;
    frames.push_back(std::move(*next.value()));
  }
}

TEST(VideoSource, LosslessFramesComeBackExactlyWithTheirTimesAndNumbers) {
  TempDir folder;
  const std::string path = WriteNumberedVideo(folder);
  ASSERT_TRUE(video::IsVideoFile(path));
  auto frames = ReadAll(path, FrameSelection{});
  ASSERT_TRUE(frames) << frames.error();
  ASSERT_EQ(frames.value().size(), static_cast<std::size_t>(kFrames));
  for (int i = 0; i < kFrames; ++i) {
    const VideoFrame& frame = frames.value()[static_cast<std::size_t>(i)];
    EXPECT_EQ(frame.number, i);
    EXPECT_NEAR(frame.seconds, i * kFrameLength, 1e-3);
    EXPECT_EQ(frame.picture.pixels, Numbered(i).pixels) << "frame " << i;
  }
}

struct SelectionCase {
  std::string name;
  FrameSelection selection;
  std::vector<std::int64_t> numbers;
};

void PrintTo(const SelectionCase& selectionCase, std::ostream* out) { *out << selectionCase.name; }

std::vector<std::int64_t> Steps(int first, int last, int step) {
  std::vector<std::int64_t> numbers;
  for (int number = first; number <= last; number += step) numbers.push_back(number);
  return numbers;
}

class FrameSelectionTest : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(FrameSelectionTest, HandsOutTheChosenFrames) {
  TempDir folder;
  const std::string path = WriteNumberedVideo(folder);
  auto frames = ReadAll(path, GetParam().selection);
  ASSERT_TRUE(frames) << frames.error();
  std::vector<std::int64_t> numbers;
  for (const VideoFrame& frame : frames.value()) {
    numbers.push_back(frame.number);
    EXPECT_EQ(frame.picture.pixels, Numbered(static_cast<int>(frame.number)).pixels) << "frame " << frame.number;
  }
  EXPECT_EQ(numbers, GetParam().numbers);
}

INSTANTIATE_TEST_SUITE_P(
    Selections, FrameSelectionTest,
    ::testing::Values(SelectionCase{"EveryThird", FrameSelection{3, 0.0, std::nullopt}, Steps(0, 27, 3)},
                      SelectionCase{"FromTo", FrameSelection{1, 0.25, 0.4}, Steps(15, 23, 1)},
                      SelectionCase{"FromEverySecond", FrameSelection{2, 0.25, std::nullopt}, Steps(15, 29, 2)},
                      SelectionCase{"PastTheEnd", FrameSelection{1, 5.0, std::nullopt}, {}}),
    [](const auto& test) { return test.param.name; });

struct BadFile {
  std::string name;
  // Makes the file from a good video's bytes.
  std::string (*bytes)(const std::string& video);
  std::string message;
};

void PrintTo(const BadFile& bad, std::ostream* out) { *out << bad.name; }

std::string Wave(const std::string&) {
  std::string wave = "RIFF";
  const auto put32 = [&](std::uint32_t value) {
    for (int i = 0; i < 4; ++i) wave += static_cast<char>(value >> (8 * i) & 0xFF);
  };
  const auto put16 = [&](std::uint16_t value) {
    wave += static_cast<char>(value & 0xFF);
    wave += static_cast<char>(value >> 8);
  };
  constexpr std::uint32_t kSamples = 8000;
  put32(36 + kSamples * 2);
  wave += "WAVEfmt ";
  put32(16);
  put16(1);  // PCM
  put16(1);  // one channel
  put32(8000);
  put32(16000);
  put16(2);
  put16(16);
  wave += "data";
  put32(kSamples * 2);
  wave += std::string(kSamples * 2, '\0');
  return wave;
}

std::string Bitmap(const std::string&) {
  // A 1 x 1 picture, 24 bits a pixel.
  return std::string("BM\x3a\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x18\0\0\0\0\0\x04\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"
                     "\x10\x20\x30\0",
                     58);
}

std::string Text(const std::string&) { return "Chapter one.\nThe bridge is out.\n"; }
std::string Empty(const std::string&) { return {}; }
std::string FirstHalf(const std::string& video) { return video.substr(0, video.size() / 2); }
std::string HeaderOnly(const std::string& video) { return video.substr(0, 300); }

class BadVideoTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadVideoTest, IsRefusedWithAMessageNamingTheFile) {
  TempDir folder;
  const std::string good = WriteNumberedVideo(folder);
  std::ifstream in(good, std::ios::binary);
  const std::string video((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string path = (std::filesystem::path(folder.path()) / "input").string();
  WriteBytes(path, GetParam().bytes(video));
  auto frames = ReadAll(path, FrameSelection{});
  ASSERT_FALSE(frames);
  EXPECT_NE(frames.error().find(path + ": "), std::string::npos) << frames.error();
  EXPECT_NE(frames.error().find(GetParam().message), std::string::npos) << frames.error();
}

INSTANTIATE_TEST_SUITE_P(Files, BadVideoTest,
                         ::testing::Values(BadFile{"Text", Text, "not a video"}, BadFile{"Empty", Empty, "not a video"},
                                           BadFile{"Picture", Bitmap, "a single picture"},
                                           BadFile{"SoundOnly", Wave, "no video stream"},
                                           BadFile{"CutInHalf", FirstHalf, "breaks off"}, BadFile{"HeaderOnly", HeaderOnly, ""}),
                         [](const auto& test) { return test.param.name; });

TEST(VideoSource, PicturesAndOtherFilesAreNotTakenForVideos) {
  TempDir folder;
  const std::string picture = (std::filesystem::path(folder.path()) / "shot").string();
  WriteBytes(picture, Bitmap(""));
  const std::string sound = (std::filesystem::path(folder.path()) / "sound").string();
  WriteBytes(sound, Wave(""));
  EXPECT_FALSE(video::IsVideoFile(picture));
  EXPECT_FALSE(video::IsVideoFile(sound));
  EXPECT_FALSE(video::IsVideoFile((std::filesystem::path(folder.path()) / "missing").string()));
}

}  // namespace
}  // namespace vireon
