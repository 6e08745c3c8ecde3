#include "tools/watch_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vireon::ocr {
namespace {

using std::chrono::milliseconds;

struct AreaCase {
  const char* name;
  std::string text;
  std::optional<WatchArea> area;  // nothing: refused
  std::string reason;             // part of the message when refused
};

class WatchAreaTest : public ::testing::TestWithParam<AreaCase> {};

TEST_P(WatchAreaTest, ParsesOrNamesTheFault) {
  const Result<WatchArea> area = WatchAreaFromText(GetParam().text);
  if (GetParam().area) {
    ASSERT_TRUE(area.ok()) << area.error();
    EXPECT_EQ(area.value(), *GetParam().area);
    return;
  }
  ASSERT_FALSE(area.ok());
  EXPECT_NE(area.error().find("\"" + GetParam().text + "\""), std::string::npos) << area.error();
  EXPECT_NE(area.error().find(GetParam().reason), std::string::npos) << area.error();
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WatchAreaTest,
    ::testing::Values(AreaCase{"FourNumbers", "10,20,256,192", WatchArea{10, 20, 256, 192}, ""},
                      AreaCase{"NegativeCornerIsParsedForTheScreenCheck", "-5,0,10,10", WatchArea{-5, 0, 10, 10}, ""},
                      AreaCase{"ThreeNumbers", "10,20,256", std::nullopt, "X,Y,WIDTH,HEIGHT"},
                      AreaCase{"FiveNumbers", "1,2,3,4,5", std::nullopt, "X,Y,WIDTH,HEIGHT"},
                      AreaCase{"Blank", "1, 2,3,4", std::nullopt, "X,Y,WIDTH,HEIGHT"},
                      AreaCase{"Fraction", "1,2,3.5,4", std::nullopt, "X,Y,WIDTH,HEIGHT"},
                      AreaCase{"Empty", "", std::nullopt, "X,Y,WIDTH,HEIGHT"},
                      AreaCase{"TrailingComma", "1,2,3,4,", std::nullopt, "X,Y,WIDTH,HEIGHT"},
                      AreaCase{"TooLargeANumber", "1,2,99999999999,4", std::nullopt, "X,Y,WIDTH,HEIGHT"},
                      AreaCase{"NoWidth", "1,2,0,4", std::nullopt, "at least 1"},
                      AreaCase{"NegativeHeight", "1,2,3,-4", std::nullopt, "at least 1"}),
    [](const ::testing::TestParamInfo<AreaCase>& test) { return std::string(test.param.name); });

struct ScreenCase {
  const char* name;
  WatchArea area;
  bool onScreen;
};

class AreaOnScreenTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(AreaOnScreenTest, WholeAreaMustLieOnTheScreen) {
  const std::optional<std::string> problem = AreaOffScreenProblem(GetParam().area, 1024, 768);
  EXPECT_EQ(!problem.has_value(), GetParam().onScreen);
  if (problem) EXPECT_NE(problem->find("1024 x 768"), std::string::npos) << *problem;
}

INSTANTIATE_TEST_SUITE_P(Areas, AreaOnScreenTest,
                         ::testing::Values(ScreenCase{"WholeScreen", {0, 0, 1024, 768}, true},
                                           ScreenCase{"BottomRightPixel", {1023, 767, 1, 1}, true},
                                           ScreenCase{"OneColumnTooFar", {1, 0, 1024, 768}, false},
                                           ScreenCase{"OneRowTooFar", {0, 700, 10, 69}, false},
                                           ScreenCase{"LeftOfTheScreen", {-1, 0, 10, 10}, false},
                                           ScreenCase{"FarBeyond", {2000, 2000, 10, 10}, false},
                                           ScreenCase{"SizeThatOverflows", {10, 10, 2147483647, 1}, false}),
                         [](const ::testing::TestParamInfo<ScreenCase>& test) { return std::string(test.param.name); });

// Readings taken every 100 ms, as --watch takes them, and what each gives out.
struct Reading {
  int at;  // milliseconds from the start
  std::u16string text;
};

std::vector<std::u16string> GivenOut(const std::vector<Reading>& readings, milliseconds settle) {
  SettledText settled(settle);
  const SettledText::Clock::time_point start{};
  std::vector<std::u16string> given;
  for (const Reading& reading : readings) {
    if (auto text = settled.Feed(reading.text, start + milliseconds(reading.at))) given.push_back(*text);
  }
  return given;
}

TEST(SettledTextTest, LineTypedOutLetterByLetterIsGivenOnceComplete) {
  const std::vector<Reading> readings{{0, u""},       {100, u"H"},      {200, u"HE"},     {300, u"HEL"},
                                      {400, u"HELL"}, {500, u"HELLO"},  {600, u"HELLO"},  {700, u"HELLO"},
                                      {800, u"HELLO"}, {900, u"HELLO"}, {1000, u"HELLO"}, {1100, u"W"},
                                      {1200, u"WO"},  {1300, u"WORLD"}, {1400, u"WORLD"}, {1800, u"WORLD"},
                                      {2500, u"WORLD"}};
  EXPECT_EQ(GivenOut(readings, milliseconds(400)), (std::vector<std::u16string>{u"HELLO", u"WORLD"}));
}

TEST(SettledTextTest, NextLineTypedBelowGivesOnlyThatLine) {
  const std::vector<Reading> readings{{0, u"HERO\r\n"},          {500, u"HERO\r\n"},        {600, u"HERO\r\nN\r\n"},
                                      {700, u"HERO\r\nNICE\r\n"}, {1200, u"HERO\r\nNICE\r\n"}, {1300, u"OTHER\r\nNICE\r\n"},
                                      {1800, u"OTHER\r\nNICE\r\n"}};
  EXPECT_EQ(GivenOut(readings, milliseconds(400)),
            (std::vector<std::u16string>{u"HERO", u"NICE", u"OTHER\r\nNICE"}));
}

TEST(SettledTextTest, TextThatNeverStaysLongEnoughIsNotGiven) {
  const std::vector<Reading> readings{{0, u"A"}, {300, u"A"}, {350, u"AB"}, {700, u"AB"}, {740, u"ABC"}};
  EXPECT_EQ(GivenOut(readings, milliseconds(400)), std::vector<std::u16string>{});
}

TEST(SettledTextTest, SettleTimeIsInclusive) {
  EXPECT_EQ(GivenOut({{0, u"A"}, {400, u"A"}}, milliseconds(400)), std::vector<std::u16string>{u"A"});
  EXPECT_EQ(GivenOut({{0, u"A"}, {399, u"A"}}, milliseconds(400)), std::vector<std::u16string>{});
}

TEST(SettledTextTest, SameLineAfterTheBoxClosedCountsAsNew) {
  const std::vector<Reading> readings{{0, u"YES"}, {500, u"YES"}, {600, u""},    {1100, u""},
                                      {1200, u"YES"}, {1700, u"YES"}};
  EXPECT_EQ(GivenOut(readings, milliseconds(400)), (std::vector<std::u16string>{u"YES", u"YES"}));
}

TEST(SettledTextTest, SameLineAfterAFlickerIsNotRepeated) {
  // A frame without the text that passes before it settles changes nothing.
  const std::vector<Reading> readings{{0, u"YES"}, {500, u"YES"}, {600, u""}, {700, u"YES"}, {1200, u"YES"}};
  EXPECT_EQ(GivenOut(readings, milliseconds(400)), std::vector<std::u16string>{u"YES"});
}

}  // namespace
}  // namespace vireon::ocr
