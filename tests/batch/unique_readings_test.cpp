#include "batch/unique_readings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vireon::batch {
namespace {

TEST(UniqueReadings, PrintsEachDialogueOnceAndNoEmptyReading) {
  const struct {
    const char* name;
    std::vector<std::u16string> readings;
    std::vector<bool> admitted;
  } cases[] = {
      {"repeats in a row", {u"Hi\r\n", u"Hi\r\n", u"Hi\r\n", u"Bye\r\n"}, {true, false, false, true}},
      {"empty readings", {u"", u"Hi\r\n", u"", u""}, {false, true, false, false}},
      {"blank frame between repeats", {u"Hi\r\n", u"", u"Hi\r\n"}, {true, false, false}},
      {"text that comes back later", {u"Hi\r\n", u"Bye\r\n", u"Hi\r\n"}, {true, true, true}},
      {"differs only in a line", {u"Hi\r\nthere\r\n", u"Hi\r\n"}, {true, true}},
  };
  for (const auto& c : cases) {
    UniqueReadings unique;
    std::vector<bool> admitted;
    for (const std::u16string& reading : c.readings) admitted.push_back(unique.Admit(reading));
    EXPECT_EQ(admitted, c.admitted) << c.name;
  }
}

}  // namespace
}  // namespace vireon::batch
