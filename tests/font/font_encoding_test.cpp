/*
 * Tests conversion between 16-bit character codes and the bytes a font stores for them in UTF-8,
 * UTF-16, Shift-JIS and Windows-1252, and the hex-digit form used to print and parse such bytes.
 * CodeBytes is checked against fixed forms. CodeFromBytes is checked against every code CodeBytes
 * can write and against byte runs it must refuse.
 */
#include "font/font_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vireon {
namespace {

// One parameter of CodeBytesOf; its name also names the instantiated test.
struct StoredForm {
  const char* name;
  FontEncoding encoding;
  std::uint16_t code;
  const char* hex;  // "" when the code has no form in the encoding
};

class CodeBytesOf : public ::testing::TestWithParam<StoredForm> {};

TEST_P(CodeBytesOf, GivesTheBytesTheGameStores) {
  const StoredForm& form = GetParam();
  // Comparing hex strings means a code with no form must give empty bytes, which print as "".
  EXPECT_EQ(HexDigits(CodeBytes(form.encoding, form.code)), form.hex);
}

// UTF-16 is stored low byte first (0x3042 gives 42 30), while Shift-JIS puts the lead byte first
// (0x82A0 gives 82 A0). A surrogate has no UTF-8 form but is stored as it is in UTF-16, and
// Windows-1252 takes no code above 0xFF.
INSTANTIATE_TEST_SUITE_P(
    Encodings, CodeBytesOf,
    ::testing::Values(StoredForm{"Utf8Ascii", FontEncoding::Utf8, 0x41, "41"},
                      StoredForm{"Utf8TwoBytes", FontEncoding::Utf8, 0xE9, "C3A9"},
                      StoredForm{"Utf8LastTwoByte", FontEncoding::Utf8, 0x7FF, "DFBF"},
                      StoredForm{"Utf8ThreeBytes", FontEncoding::Utf8, 0x3042, "E38182"},
                      StoredForm{"Utf8Surrogate", FontEncoding::Utf8, 0xD800, ""},
                      StoredForm{"Utf16LittleEndian", FontEncoding::Utf16, 0x3042, "4230"},
                      StoredForm{"Utf16Ascii", FontEncoding::Utf16, 0x41, "4100"},
                      StoredForm{"Utf16Surrogate", FontEncoding::Utf16, 0xD800, "00D8"},
                      StoredForm{"ShiftJisOneByte", FontEncoding::ShiftJis, 0x41, "41"},
                      StoredForm{"ShiftJisHalfWidthKana", FontEncoding::ShiftJis, 0xB1, "B1"},
                      StoredForm{"ShiftJisLeadByteFirst", FontEncoding::ShiftJis, 0x82A0, "82A0"},
                      StoredForm{"Windows1252Euro", FontEncoding::Windows1252, 0x80, "80"},
                      StoredForm{"Windows1252Latin", FontEncoding::Windows1252, 0xE9, "E9"},
                      StoredForm{"Windows1252TooLarge", FontEncoding::Windows1252, 0x100, ""}),
    [](const ::testing::TestParamInfo<StoredForm>& test) { return std::string(test.param.name); });

TEST(CodeFromBytes, EveryCodeOfEveryEncodingReadsBack) {
  for (const FontEncoding encoding :
       {FontEncoding::Utf8, FontEncoding::Utf16, FontEncoding::ShiftJis, FontEncoding::Windows1252}) {
    // A 32-bit counter lets the loop reach 0xFFFF and still stop, which a 16-bit one could not.
    for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
      const auto bytes = CodeBytes(encoding, static_cast<std::uint16_t>(code));
      if (bytes.empty()) continue;
      ASSERT_EQ(CodeFromBytes(encoding, bytes), code) << "encoding " << static_cast<int>(encoding) << " code " << code;
    }
  }
}

TEST(CodeFromBytes, RefusesBytesNoCodeIsStoredAs) {
  // Each run must be refused: empty or half-unit input, UTF-8 that is overlong, cut short, a
  // surrogate or four bytes long, a zero Shift-JIS lead byte, or two Windows-1252 bytes.
  const struct {
    const char* name;
    FontEncoding encoding;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"nothing", FontEncoding::Utf16, {}},
      {"half a UTF-16 unit", FontEncoding::Utf16, {0x41}},
      {"overlong UTF-8", FontEncoding::Utf8, {0xC1, 0x81}},
      {"UTF-8 without its continuation", FontEncoding::Utf8, {0xE3, 0x81}},
      {"UTF-8 surrogate", FontEncoding::Utf8, {0xED, 0xA0, 0x80}},
      {"Shift-JIS pair with a zero lead byte", FontEncoding::ShiftJis, {0x00, 0x41}},
      {"two bytes in Windows-1252", FontEncoding::Windows1252, {0x81, 0x40}},
      {"four bytes", FontEncoding::Utf8, {0xF0, 0x9F, 0x98, 0x80}},
  };
  for (const auto& c : cases) EXPECT_EQ(CodeFromBytes(c.encoding, c.bytes), std::nullopt) << c.name;
}

// Parsing accepts either case, while HexDigits writes upper case; an odd digit count, a non-hex
// digit or a space gives no bytes.
TEST(HexDigits, ReadBackAndRefuseWhatIsNotHex) {
  EXPECT_EQ(BytesFromHexDigits("00ff7E"), (std::vector<std::uint8_t>{0x00, 0xFF, 0x7E}));
  EXPECT_EQ(HexDigits(std::vector<std::uint8_t>{0x00, 0xFF, 0x7E}), "00FF7E");
  EXPECT_EQ(BytesFromHexDigits("ABC"), std::nullopt);
  EXPECT_EQ(BytesFromHexDigits("G0"), std::nullopt);
  EXPECT_EQ(BytesFromHexDigits(" 41"), std::nullopt);
}

}  // namespace
}  // namespace vireon
