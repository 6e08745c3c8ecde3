/*
 * Tests ByteToBinary, which writes a byte's binary digits without leading zeros (0 gives "0"), and
 * AppendRecordPattern, which appends the bits of every record byte after the first, eight digits
 * each, most significant first.
 */
#include <gtest/gtest.h>

#include "font/nftr_font.h"

namespace vireon {
namespace {

TEST(ByteToBinary, DropsLeadingZeros) {
  const struct {
    int byte;
    const char* digits;
  } cases[] = {{0, "0"}, {1, "1"}, {5, "101"}, {0x5A, "1011010"}, {128, "10000000"}, {255, "11111111"}};
  for (const auto& c : cases) EXPECT_EQ(ByteToBinary(c.byte), c.digits) << c.byte;
}

TEST(RecordPattern, SkipsFirstByteAndPadsEveryByteToEightDigits) {
  const struct {
    std::vector<std::uint8_t> record;
    const char* bits;
  } cases[] = {
      {{0xFF, 0x81, 0x0F}, "1000000100001111"},
      {{0x00, 0x00}, "00000000"},
      {{0x00, 0x01}, "00000001"},
      {{0x00, 0x80}, "10000000"},
      {{0x00, 0xFF}, "11111111"},
      {{0x00, 0x5A}, "01011010"},
      {{0xAB}, ""},
      {{}, ""},
  };
  for (const auto& c : cases) {
    std::string bits;
    AppendRecordPattern(c.record, bits);
    EXPECT_EQ(bits, c.bits);
  }
}

// Because the first byte is dropped, it never changes the pattern.
TEST(RecordPattern, RecordsThatDifferOnlyInTheFirstByteMatch) {
  std::string a, b;
  AppendRecordPattern(std::vector<std::uint8_t>{0x00, 0x12, 0x34}, a);
  AppendRecordPattern(std::vector<std::uint8_t>{0xFF, 0x12, 0x34}, b);
  EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace vireon
