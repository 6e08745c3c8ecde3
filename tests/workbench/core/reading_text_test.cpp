#include "workbench/core/reading_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vireon {
namespace {

struct JoinCase {
  const char* name;
  std::u16string reading;
  std::u16string joined;
};

class JoinLinesTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinLinesTest, JoinsAsReadingAidsExpect) { EXPECT_EQ(JoinLines(GetParam().reading), GetParam().joined); }

INSTANTIATE_TEST_SUITE_P(
    Readings, JoinLinesTest,
    ::testing::Values(
        JoinCase{"LatinWordsGetASpace", u"HELLO\r\nWORLD\r\n", u"HELLO WORLD"},
        JoinCase{"JapaneseGetsNothing", u"\u3053\u3093\u306B\r\n\u3061\u306F\u4E16\u754C\r\n",
                 u"\u3053\u3093\u306B\u3061\u306F\u4E16\u754C"},
        JoinCase{"JapaneseAfterLatinGetsNothing", u"NDS\r\n\u30B2\u30FC\u30E0\r\n", u"NDS\u30B2\u30FC\u30E0"},
        JoinCase{"FullWidthPunctuationGetsNothing", u"\u300C\u306F\u3044\r\n\uFF01\u300D\r\n",
                 u"\u300C\u306F\u3044\uFF01\u300D"},
        JoinCase{"BlanksWhereLinesMeetAreDropped", u"ONE  \r\n\u3000 TWO\r\n", u"ONE TWO"},
        JoinCase{"BlankLinesAddNothing", u"ONE\r\n\r\n   \r\nTWO", u"ONE TWO"},
        JoinCase{"EveryKindOfBreak", u"A\nB\rC\r\nD", u"A B C D"},
        JoinCase{"OneLineLosesOnlyItsBreak", u"ALONE\r\n", u"ALONE"},
        JoinCase{"EmptyStaysEmpty", u"", u""},
        JoinCase{"SpacesInsideALineStay", u"TWO  WORDS\r\nMORE", u"TWO  WORDS MORE"},
        // U+20000, an ideograph beyond the first plane, ends the first line.
        JoinCase{"SurrogatePairOfAnIdeograph", u"\xD840\xDC00\r\nA", u"\xD840\xDC00" u"A"}),
    [](const ::testing::TestParamInfo<JoinCase>& test) { return std::string(test.param.name); });

struct PlainCase {
  const char* name;
  std::u16string reading;
  std::u16string plain;
};

class PlainReadingTextTest : public ::testing::TestWithParam<PlainCase> {};

TEST_P(PlainReadingTextTest, BreaksBecomeLineFeedsAndNoneEndsTheText) {
  EXPECT_EQ(PlainReadingText(GetParam().reading), GetParam().plain);
}

INSTANTIATE_TEST_SUITE_P(Readings, PlainReadingTextTest,
                         ::testing::Values(PlainCase{"TwoLines", u"AB\r\nCD\r\n", u"AB\nCD"},
                                           PlainCase{"BlankLineInsideStays", u"AB\r\n\r\nCD\r\n", u"AB\n\nCD"},
                                           PlainCase{"TrailingBlankLinesGo", u"AB\r\n\r\n\r\n", u"AB"},
                                           PlainCase{"JoinedReadingIsUnchanged", u"AB CD", u"AB CD"},
                                           PlainCase{"Empty", u"", u""}),
                         [](const ::testing::TestParamInfo<PlainCase>& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace vireon
