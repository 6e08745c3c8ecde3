#include <gtest/gtest.h>

#include <string>

#include "platform/json_line.h"

namespace vireon {
namespace {

struct TextCase {
  std::u16string text;
  std::string json;
};

TEST(JsonFromText, KeepsEveryCodeUnit) {
  const TextCase cases[] = {
      {u"", R"("")"},
      {u"AB\r\n", R"("AB\r\n")"},
      {u"say \"hi\" \\ /", R"("say \"hi\" \\ /")"},
      {u"\t\b\f", R"("\t\b\f")"},
      {std::u16string{u'\x01', u'\x1F'}, R"("\u0001\u001f")"},
      {u"\u00E9\u3042", "\"\xC3\xA9\xE3\x81\x82\""},
      // A valid pair is one character of four UTF-8 bytes.
      {u"\U0001F600", "\"\xF0\x9F\x98\x80\""},
      // Lone halves have no UTF-8 form; their escapes keep them.
      {std::u16string{u'A', char16_t{0xD800}}, R"("A\ud800")"},
      {std::u16string{char16_t{0xDC00}, u'B'}, R"("\udc00B")"},
      {std::u16string{char16_t{0xDC00}, char16_t{0xD800}}, R"("\udc00\ud800")"},
      {std::u16string{char16_t{0xD800}, char16_t{0xD800}, char16_t{0xDC00}}, "\"\\ud800\xF0\x90\x80\x80\""},
      {std::u16string{char16_t{0xFFFF}}, "\"\xEF\xBF\xBF\""},
      // The noncharacter that carries lone halves through the JSON library is text too.
      {std::u16string{char16_t{0xFDD0}, u'd', u'8', u'0', u'0'}, "\"\xEF\xB7\x90" "d800\""},
      {std::u16string{char16_t{0xFDD0}, char16_t{0xD800}, char16_t{0xFDD0}}, "\"\xEF\xB7\x90\\ud800\xEF\xB7\x90\""},
  };
  for (const TextCase& c : cases) EXPECT_EQ(DumpJson(JsonFromText(c.text)), c.json) << c.json;
}

struct BytesCase {
  std::string bytes;
  std::string json;
};

// File names are bytes; each one that is not part of UTF-8 is shown as U+FFFD.
TEST(JsonFromBytes, ReplacesEachByteThatIsNotUtf8) {
  const std::string r = "\xEF\xBF\xBD";
  const BytesCase cases[] = {
      {"shots/\xC3\xA9t\xC3\xA9.bmp", "\"shots/\xC3\xA9t\xC3\xA9.bmp\""},
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
      {"a\xFF" "b", "\"a" + r + "b\""},
      {"\xC3", "\"" + r + "\""},                  // cut short
      {"\xC0\xAF", "\"" + r + r + "\""},          // overlong
      {"\xED\xA0\x80", "\"" + r + r + r + "\""},  // an encoded surrogate
      {"a\"\\b", R"("a\"\\b")"},
      {"\xEF\xB7\x90" "d800", "\"\xEF\xB7\x90" "d800\""},
  };
  for (const BytesCase& c : cases) EXPECT_EQ(DumpJson(JsonFromBytes(c.bytes)), c.json) << c.json;
}

TEST(DumpJsonLine, KeepsTheKeysInTheOrderGivenOnOneLine) {
  const Json line = {{"time", "2026"}, {"text", JsonFromText(u"A\r\nB")}, {"box", Json::array({1, 2})}, {"n", nullptr}};
  EXPECT_EQ(DumpJsonLine(line), "{\"time\":\"2026\",\"text\":\"A\\r\\nB\",\"box\":[1,2],\"n\":null}\n");
}

}  // namespace
}  // namespace vireon
