#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "tests/recognition/exact/exact_fixtures.h"
#include "tests/support/unifont_check.h"
#include "tests/support/nftr_builder.h"
#include "tests/support/video_writer.h"
#include "tests/video/recorded_scenes.h"
#include "platform/text_holder.h"
#include "video/video_transcript.h"

namespace vireon {
namespace {

using testing::RecordedScene;
using testing::ShownText;
using testing::Enlarging;
using testing::VideoCodec;
using testing::VideoSpec;
using transcript::TranscriptEntry;

constexpr int kFramesPerSecond = 60;

struct Recording {
  std::string name;
  VideoSpec spec;
  int every = 1;
  unsigned jobs = 1;  // threads reading the frames
};

struct Case {
  RecordedScene scene;
  Recording recording;
};

void PrintTo(const Case& testCase, std::ostream* out) { *out << testCase.scene.name << "_" << testCase.recording.name; }

enum class Scenes { All, WithoutScenery };

std::vector<Case> Cases(const std::vector<Recording>& recordings, Scenes scenes = Scenes::All) {
  std::vector<Case> cases;
  for (const RecordedScene& scene : testing::RecordedScenes()) {
    if (scenes == Scenes::WithoutScenery && scene.scrollingScenery) continue;
    for (const Recording& recording : recordings) cases.push_back(Case{scene, recording});
  }
  return cases;
}

const DecodedFont& Font() {
  static const DecodedFont font = testing::Decode(testing::UnifontBuilder(testing::FontKind::Monospaced, testing::kPrintableAscii));
  return font;
}

std::string Record(const std::string& folder, const Case& testCase) {
  const std::string path = (std::filesystem::path(folder) / "recording.mkv").string();
  std::string error;
  auto writer = testing::VideoWriter::Open(path, testCase.scene.width, testCase.scene.height, testCase.recording.spec, error);
  EXPECT_TRUE(writer) << error;
  if (!writer) return path;
  for (int frame = 0; frame < testCase.scene.frameCount; ++frame) {
    EXPECT_TRUE(writer->Add(testing::DrawFrame(testCase.scene, Font(), frame)));
  }
  EXPECT_TRUE(writer->Close());
  return path;
}

Result<video::VideoTranscript> Transcribe(const Case& testCase, const std::string& path) {
  reading::ReadingService service;
  service.UseFont(reading::ExactReadingFont(testing::IndexOf(Font())));
  video::VideoReadOptions options;
  options.selection.every = testCase.recording.every;
  options.area = testCase.scene.area;
  options.jobs = testCase.recording.jobs;
  if (options.area && testCase.recording.spec.scale > 1) {
    const int scale = testCase.recording.spec.scale;
    options.area = PixelRect{options.area->left * scale, options.area->top * scale, options.area->right * scale + scale - 1,
                                    options.area->bottom * scale + scale - 1};
  }
  return video::ReadVideoTranscript(service, path, options);
}

std::size_t EditDistance(const std::u16string& a, const std::u16string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::u16string Joined(const std::vector<std::u16string>& texts) {
  std::u16string joined;
  for (const auto& text : texts) joined += text + u"\n";
  return joined;
}

class LosslessRecordingTest : public ::testing::TestWithParam<Case> {};

// The drawing says when each text appeared and went; a sampled reading can see it at most
// one sampled frame late.
TEST_P(LosslessRecordingTest, GivesEachTextOnceWithItsTimes) {
  ASSERT_TRUE(testing::UnifontInstalled());
  const Case& testCase = GetParam();
  testing::TempDir folder;
  const auto transcript = Transcribe(testCase, Record(folder.path(), testCase));
  ASSERT_TRUE(transcript) << transcript.error();
  const std::vector<ShownText> expected = testing::ExpectedTexts(testCase.scene);
  const std::vector<TranscriptEntry>& entries = transcript.value().entries;
  ASSERT_EQ(entries.size(), expected.size());
  const double sampled = static_cast<double>(testCase.recording.every) / kFramesPerSecond + 1e-6;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(entries[i].text, expected[i].text);
    const double start = static_cast<double>(expected[i].appearFrame) / kFramesPerSecond;
    const double end = static_cast<double>(expected[i].goneFrame) / kFramesPerSecond;
    EXPECT_GE(entries[i].start, start - 1e-6);
    EXPECT_LT(entries[i].start, start + sampled);
    EXPECT_GE(entries[i].end, end - 1e-6);
    EXPECT_LT(entries[i].end, end + sampled);
    EXPECT_LE(entries[i].firstFrame, entries[i].lastFrame);
  }
  EXPECT_LT(transcript.value().framesRead, transcript.value().framesSelected);
  // Once the scale is known, a letter typed is read where it appeared, not over the frame.
  if (testCase.recording.every == 1) {
    EXPECT_GT(transcript.value().framesReadInPart, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Ffv1, LosslessRecordingTest,
                         ::testing::ValuesIn(Cases({Recording{"EveryFrame", VideoSpec{}, 1}, Recording{"EveryThird", VideoSpec{}, 3},
                                                    Recording{"EveryFrameOnThreeThreads", VideoSpec{}, 1, 3}})),
                         [](const auto& test) { return test.param.scene.name + "_" + test.param.recording.name; });

class LossyRecordingTest : public ::testing::TestWithParam<Case> {};

// Lossy recordings go through the exact engine's tolerant reading: every text drawn gives
// its entry, read as drawn, and the character error rate of the whole (within 1%) is shown.
TEST_P(LossyRecordingTest, IsReadToTheEndAndItsErrorRateIsShown) {
  ASSERT_TRUE(testing::UnifontInstalled());
  if (!testing::CanEncode(GetParam().recording.spec.codec)) GTEST_SKIP() << "libavcodec has no encoder for this codec";
  const Case& testCase = GetParam();
  testing::TempDir folder;
  const auto transcript = Transcribe(testCase, Record(folder.path(), testCase));
  ASSERT_TRUE(transcript) << transcript.error();
  const int every = testCase.recording.every;
  EXPECT_EQ(transcript.value().framesSelected, (testCase.scene.frameCount + every - 1) / every);
  std::vector<std::u16string> expected, read;
  for (const ShownText& text : testing::ExpectedTexts(testCase.scene)) expected.push_back(text.text);
  for (const TranscriptEntry& entry : transcript.value().entries) read.push_back(entry.text);
  const std::u16string truth = Joined(expected);
  const double errorRate = static_cast<double>(EditDistance(truth, Joined(read))) / static_cast<double>(truth.size());
  RecordProperty("cer", std::to_string(errorRate));
  EXPECT_LE(errorRate, 0.01);
  ASSERT_EQ(read.size(), expected.size()) << ToUtf8(Joined(read));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ToUtf8(read[i]), ToUtf8(expected[i]));
    EXPECT_EQ(transcript.value().entries[i].unread, reading::Unread::Read);
  }
  // Once the look is known, a letter typed is read where it appeared, not over the frame.
  if (every == 1) {
    EXPECT_GT(transcript.value().framesReadInPart, 0);
  }
  std::printf("CER %s_%s: %.3f (%zu entries for %zu texts)\n", testCase.scene.name.c_str(), testCase.recording.name.c_str(), errorRate,
              read.size(), expected.size());
}

VideoSpec Lossy(VideoCodec codec, int scale, Enlarging enlarging = Enlarging::Bilinear, int quality = 23) {
  VideoSpec spec;
  spec.codec = codec;
  spec.scale = scale;
  spec.enlarging = enlarging;
  spec.quality = quality;
  return spec;
}

// As players record: an emulator's window enlarged by blocks or smoothed, at the rate
// factors screen recorders choose for small files.
INSTANTIATE_TEST_SUITE_P(H264, LossyRecordingTest,
                         ::testing::ValuesIn(Cases({Recording{"OneToOne", Lossy(VideoCodec::H264, 1), 1},
                                                    Recording{"TwiceSmoothed", Lossy(VideoCodec::H264, 2), 1},
                                                    Recording{"ThriceSmoothed", Lossy(VideoCodec::H264, 3), 2},
                                                    Recording{"TwiceNearestCrf26", Lossy(VideoCodec::H264, 2, Enlarging::Nearest, 26), 1, 2},
                                                    Recording{"ThriceBilinearCrf26", Lossy(VideoCodec::H264, 3, Enlarging::Bilinear, 26), 1, 2}},
                                                   Scenes::WithoutScenery)),
                         [](const auto& test) { return test.param.scene.name + "_" + test.param.recording.name; });

INSTANTIATE_TEST_SUITE_P(Vp9, LossyRecordingTest,
                         ::testing::ValuesIn(Cases({Recording{"TwiceFilteredCrf30", Lossy(VideoCodec::Vp9, 2, Enlarging::Bicubic, 30), 1, 2}},
                                                   Scenes::WithoutScenery)),
                         [](const auto& test) { return test.param.scene.name + "_" + test.param.recording.name; });

}  // namespace
}  // namespace vireon

