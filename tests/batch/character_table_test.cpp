#include "batch/character_table.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "font/font_encoding.h"
#include "platform/text_holder.h"
#include "font/code_text.h"
#include "tests/support/nftr_builder.h"

namespace vireon::batch {
namespace {

using CodeGlyphPairs = std::vector<std::pair<std::uint16_t, std::uint16_t>>;

struct TableCase {
  const char* name;
  std::uint8_t encodingByte;
  CodeGlyphPairs pairs;  // one scan map; glyphs 0..5 exist
  const char* table;
};

// Six one-pixel glyphs, the case's map, then a direct map that gives code 0x41 a second
// glyph (the first map keeps it) and a table whose second code has no glyph.
DecodedFont FontOf(const TableCase& c) {
  vireon::testing::NftrBuilder builder;
  builder.Cell(4, 4).Encoding(c.encodingByte);
  for (int glyph = 0; glyph < 6; ++glyph) builder.Glyph({"#"});
  builder.MapScan(c.pairs).MapDirect(0x41, 0x41, 5).MapTable(0x60, 0x61, {5, 0xFFFF});
  Result<DecodedFont> font = DecodeNftr(builder.Build(), c.name);
  if (!font) ADD_FAILURE() << font.error();
  return std::move(font).value();
}

class CharacterTableOf : public ::testing::TestWithParam<TableCase> {};

TEST_P(CharacterTableOf, ListsEachCodeWithAGlyphInCodeOrder) {
  EXPECT_EQ(TableText(CharacterTable(FontOf(GetParam()))), GetParam().table);
}

TEST_P(CharacterTableOf, ReadsBackIntoTheFontsCharacterMap) {
  const DecodedFont font = FontOf(GetParam());
  const Result<ReadTableMap> table = ReadTableText(TableText(CharacterTable(font)));
  ASSERT_TRUE(table) << table.error();

  std::size_t expected = 0;
  for (std::uint32_t code = 0; code <= 0xFFFF; ++code) {
    const auto glyph = font.GlyphForCode(static_cast<std::uint16_t>(code));
    const auto bytes = CodeBytes(font.encoding, static_cast<std::uint16_t>(code));
    if (!glyph || bytes.empty()) continue;
    ++expected;
    const std::u16string character = CodeText(font.encoding, static_cast<std::uint16_t>(code));
    const auto found = table.value().find(bytes);
    ASSERT_NE(found, table.value().end()) << "code " << code;
    const bool halfPair = character.size() == 1 && character[0] >= 0xD800 && character[0] <= 0xDFFF;
    EXPECT_EQ(found->second, ToUtf8(character.empty() || halfPair ? std::u16string(kPlaceholderCharacter) : character))
        << "code " << code;
  }
  EXPECT_EQ(table.value().size(), expected);
  for (const auto& [bytes, character] : table.value()) {
    EXPECT_TRUE(CodeFromBytes(font.encoding, bytes)) << HexDigits(bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, CharacterTableOf,
    ::testing::Values(
        TableCase{"Utf16", 1, {{0x41, 0}, {0x3042, 1}, {0x09, 2}, {0x3D, 3}, {0x5C, 4}, {0xD800, 5}},
                  "0900=\\t\n3D00==\n4100=A\n5C00=\\\\\n6000=`\n4230=\xE3\x81\x82\n00D8=\xEF\xBF\xBD\n"},
        TableCase{"Utf8", 0, {{0x41, 0}, {0xE9, 1}, {0x3042, 2}, {0xD800, 3}},
                  "41=A\n60=`\nC3A9=\xC3\xA9\nE38182=\xE3\x81\x82\n"},
        TableCase{"ShiftJis", 2, {{0x41, 0}, {0xB1, 1}, {0x82A0, 2}, {0x80, 3}},
                  "41=A\n60=`\n80=\xEF\xBF\xBD\nB1=\xEF\xBD\xB1\n82A0=\xE3\x81\x82\n"},
        TableCase{"Windows1252", 3, {{0x41, 0}, {0x80, 1}, {0x81, 2}, {0x3042, 3}},
                  "41=A\n60=`\n80=\xE2\x82\xAC\n81=\xEF\xBF\xBD\n"}),
    [](const ::testing::TestParamInfo<TableCase>& test) { return std::string(test.param.name); });

TEST(CharacterTable, JsonLinesAddTheGlyphAndItsWidths) {
  vireon::testing::NftrBuilder builder;
  builder.Cell(4, 4).Encoding(2).Glyph({"#"}).Glyph({"#"}).Widths(0, {{1, 3, 4}, {0, 2, 3}});
  builder.MapScan({{0x82A0, 1}, {0x80, 0}});
  const Result<DecodedFont> font = DecodeNftr(builder.Build(), "json");
  ASSERT_TRUE(font) << font.error();
  EXPECT_EQ(TableJsonLines(CharacterTable(font.value())),
            "{\"code\":\"80\",\"character\":\"\xEF\xBF\xBD\",\"placeholder\":true,\"glyph\":0,\"left\":1,"
            "\"width\":3,\"advance\":4}\n"
            "{\"code\":\"82A0\",\"character\":\"\xE3\x81\x82\",\"placeholder\":false,\"glyph\":1,\"left\":0,"
            "\"width\":2,\"advance\":3}\n");
}

TEST(ReadTableText, RefusesALineThatIsNotHexEqualsCharacter) {
  for (const char* text : {"41=A\nzz=B\n", "41=A\nno equals\n", "=A\n", "4=A\n"}) {
    const Result<ReadTableMap> table = ReadTableText(text);
    EXPECT_FALSE(table) << text;
  }
  EXPECT_EQ(ReadTableText("41=A\n4=A\n").error(), "line 2 is not HEX=character");
}

}  // namespace
}  // namespace vireon::batch
