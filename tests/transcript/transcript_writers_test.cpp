#include <gtest/gtest.h>

#include "transcript/transcript_writers.h"

namespace vireon {
namespace {

using transcript::TranscriptEntry;
using transcript::TranscriptFormat;
using transcript::WriteTranscript;

std::vector<TranscriptEntry> Entries() {
  return {
      TranscriptEntry{0.5, 2.25, 30, 134, PixelRect{16, 140, 111, 171}, u"Hello there,\ntraveller."},
      TranscriptEntry{3661.0015, 3662.0, 219660, 219719, PixelRect{160, 8, 223, 23}, u"Caf\u00E9 \"A\"\tB\\C"},
      TranscriptEntry{3700.0, 3701.0, 222000, 222059, PixelRect{8, 128, 247, 183}, u"", reading::Unread::InkNotExplained},
      TranscriptEntry{3702.0, 3703.0, 222120, 222179, PixelRect{16, 140, 47, 155}, u"Go", reading::Unread::TimeBudget},
  };
}

struct WriterCase {
  std::string name;
  TranscriptFormat format;
  std::string expected;
};

void PrintTo(const WriterCase& writerCase, std::ostream* out) { *out << writerCase.name; }

class TranscriptWriterTest : public ::testing::TestWithParam<WriterCase> {};

TEST_P(TranscriptWriterTest, WritesTheEntriesInTheFormat) { EXPECT_EQ(WriteTranscript(Entries(), GetParam().format), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Formats, TranscriptWriterTest,
    ::testing::Values(
        WriterCase{"SubRip", TranscriptFormat::SubRip,
                   "1\n00:00:00,500 --> 00:00:02,250\nHello there,\ntraveller.\n\n"
                   "2\n01:01:01,002 --> 01:01:02,000\nCaf\xC3\xA9 \"A\"\tB\\C\n\n"
                   "3\n01:01:40,000 --> 01:01:41,000\n[ink not explained]\n\n"
                   "4\n01:01:42,000 --> 01:01:43,000\nGo\n\n"},
        WriterCase{"JsonLines", TranscriptFormat::JsonLines,
                   "{\"start\":0.500,\"end\":2.250,\"frames\":[30,134],\"box\":[16,140,111,171],\"text\":\"Hello there,\\ntraveller.\"}\n"
                   "{\"start\":3661.002,\"end\":3662.000,\"frames\":[219660,219719],\"box\":[160,8,223,23],"
                   "\"text\":\"Caf\xC3\xA9 \\\"A\\\"\\tB\\\\C\"}\n"
                   "{\"start\":3700.000,\"end\":3701.000,\"frames\":[222000,222059],\"box\":[8,128,247,183],\"text\":\"\","
                   "\"unread\":\"ink not explained\"}\n"
                   "{\"start\":3702.000,\"end\":3703.000,\"frames\":[222120,222179],\"box\":[16,140,47,155],\"text\":\"Go\","
                   "\"unread\":\"time budget\"}\n"},
        WriterCase{"TabSeparated", TranscriptFormat::TabSeparated,
                   "start\tend\ttext\n0.500\t2.250\tHello there,\\ntraveller.\n3661.002\t3662.000\tCaf\xC3\xA9 \"A\"\\tB\\\\C\n"
                   "3700.000\t3701.000\t\n3702.000\t3703.000\tGo\n"}),
    [](const auto& test) { return test.param.name; });

TEST(TranscriptWriter, EmptyTranscriptIsEmptyOrHeadingAlone) {
  EXPECT_EQ(WriteTranscript({}, TranscriptFormat::SubRip), "");
  EXPECT_EQ(WriteTranscript({}, TranscriptFormat::JsonLines), "");
  EXPECT_EQ(WriteTranscript({}, TranscriptFormat::TabSeparated), "start\tend\ttext\n");
}

TEST(TranscriptWriter, FormatNames) {
  EXPECT_EQ(transcript::TranscriptFormatNamed("srt"), TranscriptFormat::SubRip);
  EXPECT_EQ(transcript::TranscriptFormatNamed("json"), TranscriptFormat::JsonLines);
  EXPECT_EQ(transcript::TranscriptFormatNamed("tsv"), TranscriptFormat::TabSeparated);
  EXPECT_FALSE(transcript::TranscriptFormatNamed("vtt"));
}

}  // namespace
}  // namespace vireon
