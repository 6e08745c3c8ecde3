#include <gtest/gtest.h>

#include "platform/text_holder.h"

namespace vireon {
namespace {

TEST(MemoryTextTest, ReturnsExactlyTheTextLastSet) {
  const std::u16string texts[] = {
      u"",
      u"line1\r\nline2\r\n",
      std::u16string{u'\x8000', u'\xFFFF', u'\xD800', u'A', u'\0', u'B'},
  };
  MemoryText text;
  EXPECT_EQ(text.Text(), u"");
  for (const std::u16string& value : texts) {
    text.SetText(value);
    EXPECT_EQ(text.Text(), value);
    EXPECT_EQ(text.Text().size(), value.size());
  }
}

TEST(ToUtf8Test, EncodesEveryRangeAndReplacesLoneSurrogates) {
  const struct {
    std::u16string text;
    std::string utf8;
  } cases[] = {
      {u"A\r\n", "A\r\n"},
      {u"\u00E9", "\xC3\xA9"},
      {u"\u20AC", "\xE2\x82\xAC"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {std::u16string{u'\xD83D'}, "\xEF\xBF\xBD"},
      {std::u16string{u'\xDE00', u'A'}, "\xEF\xBF\xBD" "A"},
      {std::u16string{u'\xFFFF'}, "\xEF\xBF\xBF"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToUtf8(c.text), c.utf8);
}

}  // namespace
}  // namespace vireon
