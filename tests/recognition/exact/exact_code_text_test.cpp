#include <gtest/gtest.h>

#include "recognition/exact/exact_code_text.h"

namespace vireon::exact {
namespace {

TEST(CodeText, TurnsCodesOfEachEncodingIntoUnicode) {
  const struct {
    FontEncoding encoding;
    std::uint16_t code;
    std::u16string text;
  } cases[] = {
      {FontEncoding::Utf16, 0x3042, u"\u3042"},
      {FontEncoding::Utf8, 0x00E9, u"\u00E9"},  // UTF-8 fonts number their maps by code point
      {FontEncoding::Windows1252, 0x80, u"\u20AC"},
      {FontEncoding::Windows1252, 0x9F, u"\u0178"},
      {FontEncoding::Windows1252, 0xE9, u"\u00E9"},
      {FontEncoding::Windows1252, 0x81, u""},   // unused in that code page
      {FontEncoding::Windows1252, 0x100, u""},  // not a one-byte code
      {FontEncoding::ShiftJis, 0x41, u"A"},
      {FontEncoding::ShiftJis, 0xB1, u"\uFF71"},    // half-width katakana a
      {FontEncoding::ShiftJis, 0x82A0, u"\u3042"},  // hiragana a
      {FontEncoding::ShiftJis, 0x8140, u"\u3000"},  // ideographic space
      {FontEncoding::ShiftJis, 0x88EA, u"\u4E00"},  // the kanji for one
      {FontEncoding::ShiftJis, 0x80, u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CodeText(c.encoding, c.code), c.text) << "encoding " << static_cast<int>(c.encoding) << " code " << c.code;
  }
}

}  // namespace
}  // namespace vireon::exact
