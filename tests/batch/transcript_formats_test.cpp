#include "batch/transcript_formats.h"

#include <gtest/gtest.h>

#include <string>

namespace vireon::batch {
namespace {

TEST(TsvRows, OneRowPerTextLineWithTheSpecialCharactersEscaped) {
  const struct {
    const char* name;
    std::vector<std::u16string> lines;
    std::string rows;
  } cases[] = {
      {"two lines", {u"VIRE", u"ON"}, "a.png\t1\tVIRE\na.png\t2\tON\n"},
      {"empty line kept in place", {u"A", u"", u"B"}, "a.png\t1\tA\na.png\t2\t\na.png\t3\tB\n"},
      {"tab, backslash, lone return", {u"a\tb\\c\rd"}, "a.png\t1\ta\\tb\\\\c\\rd\n"},
      {"line feed inside a line", {u"a\nb"}, "a.png\t1\ta\\nb\n"},
      {"non-ASCII as UTF-8", {u"\u3042"}, "a.png\t1\t\xE3\x81\x82\n"},
      {"empty reading", {}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TsvRows("a.png", c.lines), c.rows) << c.name;
}

TEST(TsvRows, FileColumnIsEscapedToo) {
  EXPECT_EQ(TsvRows("odd\tname\\.png", {u"A"}), "odd\\tname\\\\.png\t1\tA\n");
}

TEST(CodesLine, WritesEachCodeAsItsStoredBytes) {
  const struct {
    const char* name;
    FontEncoding encoding;
    CodeLine line;
    std::string text;
  } cases[] = {
      {"UTF-16", FontEncoding::Utf16, {0x48, 0x3042}, "48 00 42 30\n"},
      {"UTF-8", FontEncoding::Utf8, {0x48, 0x3042}, "48 E3 81 82\n"},
      {"Shift-JIS", FontEncoding::ShiftJis, {0x48, 0x82A0, 0xB1}, "48 82 A0 B1\n"},
      {"Windows-1252", FontEncoding::Windows1252, {0x48, 0x80}, "48 80\n"},
      {"placeholder", FontEncoding::Utf16, {0x48, std::nullopt, 0x49}, "48 00 ?? 49 00\n"},
      {"code without a form", FontEncoding::Windows1252, {0x3042}, "??\n"},
      {"empty line", FontEncoding::Utf16, {}, "\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(CodesLine(c.encoding, c.line), c.text) << c.name;
}

}  // namespace
}  // namespace vireon::batch
