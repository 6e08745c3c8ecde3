#include "workbench/core/status_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace vireon {
namespace {

using namespace std::chrono_literals;

reading::ReadCharacter Character(bool placeholder, reading::CharacterKind kind = reading::CharacterKind::Glyph) {
  reading::ReadCharacter character;
  character.kind = kind;
  character.placeholder = placeholder;
  return character;
}

struct ReasonCase {
  const char* name;
  reading::Reading reading;
  EmptyReason reason;
  std::string status;
};

reading::Reading Exact(std::vector<reading::ReadCharacter> characters) {
  reading::Reading reading;
  reading.engine = reading::Engine::Exact;
  reading.status = reading::ReadStatus::Read;
  reading.characters = std::move(characters);
  return reading;
}

reading::Reading Classic(std::vector<RecordOutcome> records) {
  reading::Reading reading;
  reading.engine = reading::Engine::Classic;
  reading.status = reading::ReadStatus::Read;
  reading.classicRecords = std::move(records);
  return reading;
}

class EmptyReasonTest : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(EmptyReasonTest, SaysWhyNothingWasRead) {
  EXPECT_EQ(EmptyReasonOf(GetParam().reading), GetParam().reason);
  EXPECT_EQ(ReadingStatusText(GetParam().reading, 107ms), GetParam().status);
}

const RecordOutcome kLineBreak{CharBox::LineBreak(), std::nullopt, std::nullopt};
const RecordOutcome kUnmatchedBox{CharBox{3, 4, 9, 12, 0}, std::nullopt, std::nullopt};

INSTANTIATE_TEST_SUITE_P(
    Readings, EmptyReasonTest,
    ::testing::Values(
        ReasonCase{"NoFont", reading::Reading{}, EmptyReason::NoFont, "Nothing read (no font) in 107 ms"},
        ReasonCase{"ExactWithoutCharacters", Exact({}), EmptyReason::NoInk, "Nothing read (no ink) in 107 ms"},
        ReasonCase{"ExactOnlyPlaceholdersAndSpaces",
                   Exact({Character(true), Character(false, reading::CharacterKind::Space), Character(true)}),
                   EmptyReason::InkNotExplained, "Nothing read (ink not explained) in 107 ms"},
        ReasonCase{"ExactRead", Exact({Character(false), Character(true), Character(false)}), EmptyReason::None,
                   "2 characters in 107 ms"},
        ReasonCase{"ClassicOnlyLineBreaks", Classic({kLineBreak, kLineBreak}), EmptyReason::NoInk,
                   "Nothing read (no ink) in 107 ms"},
        ReasonCase{"ClassicBoxesNoGlyphMatched", Classic({kUnmatchedBox, kLineBreak}), EmptyReason::InkNotExplained,
                   "Nothing read (ink not explained) in 107 ms"}),
    [](const ::testing::TestParamInfo<ReasonCase>& test) { return std::string(test.param.name); });

TEST(StatusTextsTest, FontAndPictureParts) {
  EXPECT_EQ(FontStatusText("talk.nftr", 32736), "talk.nftr: 32,736 glyphs");
  EXPECT_EQ(FontStatusText("one.nftr", 1), "one.nftr: 1 glyph");
  EXPECT_EQ(FontStatusText("small.nftr", 999), "small.nftr: 999 glyphs");
  EXPECT_EQ(PictureStatusText(256, 384, 1), "256 x 384 pixels");
  EXPECT_EQ(PictureStatusText(768, 1152, 3), "768 x 1152 pixels, read at 3x");
}

}  // namespace
}  // namespace vireon
