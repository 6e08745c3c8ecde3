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

reading::Reading Read(std::vector<reading::ReadCharacter> characters, reading::Unread unread) {
  reading::Reading reading;
  reading.status = reading::ReadStatus::Read;
  reading.characters = std::move(characters);
  reading.unread = unread;
  return reading;
}

struct StatusCase {
  const char* name;
  reading::Reading reading;
  std::string status;
};

class ReadingStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ReadingStatusTest, SaysWhatWasReadOrWhyNothingWas) {
  EXPECT_EQ(ReadingStatusText(GetParam().reading, 107ms), GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Readings, ReadingStatusTest,
    ::testing::Values(
        StatusCase{"NoFont", reading::Reading{}, "Nothing read (no font) in 107 ms"},
        StatusCase{"NoInk", Read({}, reading::Unread::NoInk), "Nothing read (no ink) in 107 ms"},
        StatusCase{"OnlyPlaceholdersAndSpaces",
                   Read({Character(true), Character(false, reading::CharacterKind::Space)},
                        reading::Unread::InkNotExplained),
                   "Nothing read (ink not explained) in 107 ms"},
        StatusCase{"TimeBudget", Read({}, reading::Unread::TimeBudget), "Nothing read (time budget) in 107 ms"},
        StatusCase{"MemoryBudget", Read({}, reading::Unread::MemoryBudget), "Nothing read (memory budget) in 107 ms"},
        // Placeholders are not counted as read characters.
        StatusCase{"Read", Read({Character(false), Character(true), Character(false)}, reading::Unread::Read),
                   "2 characters in 107 ms"},
        StatusCase{"StoppedWithSomeRead", Read({Character(false)}, reading::Unread::TimeBudget),
                   "1 character in 107 ms (stopped at its time budget)"}),
    [](const ::testing::TestParamInfo<StatusCase>& test) { return std::string(test.param.name); });

TEST(StatusTextsTest, FontAndPictureParts) {
  EXPECT_EQ(FontStatusText("talk.nftr", 32736), "talk.nftr: 32,736 glyphs");
  EXPECT_EQ(FontStatusText("one.nftr", 1), "one.nftr: 1 glyph");
  EXPECT_EQ(FontStatusText("small.nftr", 999), "small.nftr: 999 glyphs");
  EXPECT_EQ(PictureStatusText(256, 384, 1), "256 x 384 pixels");
  EXPECT_EQ(PictureStatusText(768, 1152, 3), "768 x 1152 pixels, read at 3x");
}

}  // namespace
}  // namespace vireon
