// Which of the texts read from the screen again and again are passed on, with the times
// of the readings made up, so no test waits.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "watch/settled_text.h"

namespace vireon::watch {
namespace {

struct Sighting {
  int time;  // milliseconds
  std::u16string text;
};

struct SettleCase {
  const char* name;
  int settle;  // milliseconds
  std::vector<Sighting> readings;
  // What is passed on, and at which reading's time.
  std::vector<Sighting> passedOn;
};

class Settling : public ::testing::TestWithParam<SettleCase> {};

TEST_P(Settling, PassesOnEachShownTextOnceComplete) {
  const SettleCase& c = GetParam();
  SettledText settled{ReadingTime(c.settle)};
  std::vector<Sighting> passedOn;
  for (const Sighting& reading : c.readings) {
    if (auto text = settled.Observe(reading.text, ReadingTime(reading.time))) passedOn.push_back({reading.time, *text});
  }
  ASSERT_EQ(passedOn.size(), c.passedOn.size());
  for (std::size_t i = 0; i < passedOn.size(); ++i) {
    EXPECT_EQ(passedOn[i].time, c.passedOn[i].time) << i;
    EXPECT_TRUE(passedOn[i].text == c.passedOn[i].text) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Settling,
    ::testing::Values(
        // Dialogue drawn a letter per reading: only the whole line stands long enough.
        SettleCase{"TypedLetterByLetter",
                   400,
                   {{0, u""}, {200, u"H"}, {400, u"HE"}, {600, u"HEL"}, {800, u"HELL"}, {1000, u"HELLO"},
                    {1200, u"HELLO"}, {1400, u"HELLO"}, {1600, u"HELLO"}},
                   {{1400, u"HELLO"}}},
        // Reached exactly at the settle time, not a reading later.
        SettleCase{"SettleTimeItselfIsEnough", 400, {{0, u"A"}, {399, u"A"}, {400, u"A"}}, {{400, u"A"}}},
        // A text that stays on screen is passed on once, however long it stays.
        SettleCase{"StayingTextOnce",
                   200,
                   {{0, u"A"}, {200, u"A"}, {400, u"A"}, {600, u"A"}, {5000, u"A"}},
                   {{200, u"A"}}},
        // The same text shown again after a pause is not repeated; a new one is.
        SettleCase{"SameTextAgainAfterEmpty",
                   200,
                   {{0, u"A"}, {200, u"A"}, {400, u""}, {600, u""}, {800, u""}, {1000, u"A"}, {1200, u"A"},
                    {1400, u"B"}, {1600, u"B"}, {1800, u"A"}, {2000, u"A"}},
                   {{200, u"A"}, {1600, u"B"}, {2000, u"A"}}},
        // Nothing on screen is nothing to pass on, however long it lasts.
        SettleCase{"EmptyNeverPassedOn", 200, {{0, u""}, {200, u""}, {400, u""}, {10000, u""}}, {}},
        // A frame that flickers to another reading restarts the wait, and the text it
        // interrupted, once back, counts as the one already passed on.
        SettleCase{"FlickerRestartsTheWait",
                   400,
                   {{0, u"AB"}, {200, u"AB"}, {300, u"A8"}, {400, u"AB"}, {600, u"AB"}, {800, u"AB"}, {1000, u"A8"},
                    {1100, u"AB"}, {1500, u"AB"}},
                   {{800, u"AB"}}},
        // A blank frame in the middle of a shown text does not pass it on a second time.
        SettleCase{"BlankFlicker",
                   200,
                   {{0, u"A"}, {200, u"A"}, {300, u""}, {400, u"A"}, {600, u"A"}, {800, u"A"}},
                   {{200, u"A"}}},
        // Readings further apart than the settle time: each change stands at the next one.
        SettleCase{"SlowReadings", 100, {{0, u"A"}, {500, u"B"}, {1000, u"B"}, {1500, u"C"}}, {{1000, u"B"}}},
        // No wait: every change is passed on at once, repeats and blanks still left out.
        SettleCase{"NoSettleTime",
                   0,
                   {{0, u"A"}, {10, u"A"}, {20, u""}, {30, u"B"}, {40, u"A"}},
                   {{0, u"A"}, {30, u"B"}, {40, u"A"}}},
        // Lines and other scripts compare as whole texts.
        SettleCase{"LinesAndKana",
                   100,
                   {{0, u"\u3053\u3093\nLINE"}, {100, u"\u3053\u3093\nLINE"}, {200, u"\u3053\u3093\nLINE "},
                    {300, u"\u3053\u3093\nLINE "}},
                   {{100, u"\u3053\u3093\nLINE"}, {300, u"\u3053\u3093\nLINE "}}}),
    [](const ::testing::TestParamInfo<SettleCase>& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace vireon::watch
