#include <gtest/gtest.h>

#include "transcript/text_tracker.h"

namespace vireon {
namespace {

using transcript::FrameStamp;
using transcript::TextBlock;
using transcript::TextTracker;
using transcript::TranscriptEntry;

constexpr PixelRect kDialogue{16, 140, 200, 171};
constexpr PixelRect kStatus{160, 8, 223, 23};
constexpr PixelRect kElsewhere{16, 40, 200, 71};
constexpr double kFrameLength = 0.1;

// A frame of a case: the blocks it reads, or none.
using Frame = std::vector<TextBlock>;

struct Expected {
  std::u16string text;
  int firstFrame;
  int lastFrame;
  // The frame the text was first missing from; the number of frames means the end.
  int endFrame;
};

struct TrackingCase {
  std::string name;
  std::vector<Frame> frames;
  std::vector<Expected> entries;
};

void PrintTo(const TrackingCase& trackingCase, std::ostream* out) { *out << trackingCase.name; }

TextBlock Block(std::u16string text, PixelRect box = kDialogue) { return TextBlock{box, std::move(text)}; }

// Frames of the dialogue box whose ink no glyph explains.
TextBlock Unread() { return TextBlock{kDialogue, u"", reading::Unread::InkNotExplained}; }

// Typing into the dialogue box shows a box growing with the text.
TextBlock Typing(std::u16string text) {
  PixelRect box = kDialogue;
  box.right = box.left + static_cast<int>(text.size()) * 8 - 1;
  return TextBlock{box, std::move(text)};
}

std::vector<TrackingCase> Cases() {
  return {
      {"TypedLetterByLetter",
       {{}, {Typing(u"H")}, {Typing(u"He")}, {Typing(u"Hey")}, {Typing(u"Hey")}, {}},
       {{u"Hey", 1, 4, 5}}},
      {"TypedOverTwoLines",
       {{Typing(u"Hi,")}, {Block(u"Hi,\ny")}, {Block(u"Hi,\nyou")}, {}},
       {{u"Hi,\nyou", 0, 2, 3}}},
      {"StatusThatChanges",
       {{Block(u"HP 10", kStatus)}, {Block(u"HP 10", kStatus)}, {Block(u"HP 9", kStatus)}, {Block(u"HP 8", kStatus)}},
       {{u"HP 10", 0, 1, 2}, {u"HP 9", 2, 2, 3}, {u"HP 8", 3, 3, 4}}},
      {"SameTextAgainAfterAClearedFrame",
       {{Block(u"Yes")}, {}, {Block(u"Yes")}},
       {{u"Yes", 0, 0, 1}, {u"Yes", 2, 2, 3}}},
      {"NextLineStartsWithoutAClearedFrame",
       {{Typing(u"Hello")}, {Typing(u"H")}, {Typing(u"Ha")}},
       {{u"Hello", 0, 0, 1}, {u"Ha", 1, 2, 3}}},
      {"SameTextInAnotherPlace",
       {{Block(u"Go")}, {Block(u"Go", kElsewhere)}},
       {{u"Go", 0, 0, 1}, {u"Go", 1, 1, 2}}},
      {"TwoTextsAtOnceTopFirst",
       {{Block(u"Ouch!"), Block(u"HP 10", kStatus)}, {Block(u"HP 10", kStatus)}},
       {{u"HP 10", 0, 1, 2}, {u"Ouch!", 0, 0, 1}}},
      {"NothingEverShown", {{}, {}}, {}},
      // Unread frames give an entry of their own, which text read afterwards does not
      // continue, even though an empty text is where every text starts.
      {"UnreadFramesBetweenTexts",
       {{Typing(u"Hi")}, {Unread()}, {Unread()}, {}, {Typing(u"H")}, {Typing(u"Ho")}},
       {{u"Hi", 0, 0, 1}, {u"", 1, 2, 3}, {u"Ho", 4, 5, 6}}},
      {"FirstLettersTooFewToRead",
       {{}, {Unread()}, {Unread()}, {Typing(u"Hey")}, {}},
       {{u"Hey", 1, 3, 4}}},
  };
}

class TextTrackerTest : public ::testing::TestWithParam<TrackingCase> {};

TEST_P(TextTrackerTest, GivesOneEntryPerText) {
  const TrackingCase& trackingCase = GetParam();
  TextTracker tracker;
  for (std::size_t i = 0; i < trackingCase.frames.size(); ++i) {
    tracker.Observe(FrameStamp{static_cast<double>(i) * kFrameLength, static_cast<std::int64_t>(i)}, trackingCase.frames[i]);
  }
  const auto entries = tracker.Finish(static_cast<double>(trackingCase.frames.size()) * kFrameLength);
  ASSERT_EQ(entries.size(), trackingCase.entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(i);
    const Expected& expected = trackingCase.entries[i];
    EXPECT_EQ(entries[i].text, expected.text);
    EXPECT_EQ(entries[i].unread == reading::Unread::Read, !expected.text.empty());
    EXPECT_EQ(entries[i].firstFrame, expected.firstFrame);
    EXPECT_EQ(entries[i].lastFrame, expected.lastFrame);
    EXPECT_DOUBLE_EQ(entries[i].start, expected.firstFrame * kFrameLength);
    EXPECT_DOUBLE_EQ(entries[i].end, expected.endFrame * kFrameLength);
  }
  EXPECT_TRUE(tracker.Finish(99.0).empty());
}

INSTANTIATE_TEST_SUITE_P(Tracking, TextTrackerTest, ::testing::ValuesIn(Cases()),
                         [](const auto& test) { return test.param.name; });

TEST(TextTracker, BoxCoversTheTextAtEverySize) {
  TextTracker tracker;
  tracker.Observe(FrameStamp{0.0, 0}, {Typing(u"H")});
  tracker.Observe(FrameStamp{0.1, 1}, {Typing(u"Hey")});
  const auto entries = tracker.Finish(0.2);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].box.left, kDialogue.left);
  EXPECT_EQ(entries[0].box.right, kDialogue.left + 23);
  EXPECT_EQ(entries[0].box.bottom, kDialogue.bottom);
}

}  // namespace
}  // namespace vireon
