// What --watch prints for each new text: the line as text, and the JSON line with its UTC
// time stamp.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

#include "batch/ocr_output.h"
#include "watch/watch_lines.h"

namespace vireon::ocr {
namespace {

using namespace std::chrono;

struct StampCase {
  sys_time<microseconds> time;
  const char* expected;
};

TEST(WatchLines, TimeStampIsUtcToTheMillisecondRoundedDown) {
  const StampCase cases[] = {
      {sys_days{1970y / 1 / 1}, "1970-01-01T00:00:00.000Z"},
      {sys_days{2026y / 12 / 13} + 18h + 1min + 2s + 345ms, "2026-12-13T18:01:02.345Z"},
      // Just short of a new day, month and year: never shown as the next one.
      {sys_days{2024y / 12 / 31} + 23h + 59min + 59s + 999999us, "2024-12-31T23:59:59.999Z"},
      {sys_days{2024y / 2 / 29} + 7ms, "2024-02-29T00:00:00.007Z"},
  };
  for (const StampCase& c : cases) EXPECT_EQ(UtcTimeStamp(c.time), c.expected);
}

TEST(WatchLines, TextIsItsLinesAndALineFeed) {
  const auto time = sys_days{2026y / 12 / 13};
  EXPECT_EQ(WatchLine(OutputFormat::PlainText, u"VIRE\nON", time), "VIRE\nON\n");
  EXPECT_EQ(WatchLine(OutputFormat::PlainText, u"\u3053\u3093", time), "\xE3\x81\x93\xE3\x82\x93\n");
}

TEST(WatchLines, JsonIsOneObjectPerLineWithTheTimeAndTheText) {
  const auto time = sys_days{2026y / 12 / 13} + 18h + 1min + 2s + 345ms;
  for (const std::u16string text : {u"VIRE\nON", u"SAY \"HI\" \\ \t\u3053\u3093"}) {
    const std::string line = WatchLine(OutputFormat::JsonLines, text, time);
    ASSERT_EQ(line.back(), '\n');
    // One line per text, whatever the text holds.
    EXPECT_EQ(line.find('\n'), line.size() - 1) << line;
    const nlohmann::json parsed = nlohmann::json::parse(line);
    EXPECT_EQ(parsed.size(), 2u) << line;
    EXPECT_EQ(parsed.at("time"), "2026-12-13T18:01:02.345Z");
    EXPECT_EQ(parsed.at("text"), PlainText(text)) << line;
  }
}

}  // namespace
}  // namespace vireon::ocr
