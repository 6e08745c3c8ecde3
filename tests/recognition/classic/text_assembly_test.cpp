#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/draw_text.h"
#include "recognition/classic/glyph_matcher.h"
#include "platform/memory_surface.h"
#include "recognition/classic/text_assembly.h"

namespace vireon {
namespace {

constexpr Color kWhite = 0xFFFFFF;
constexpr CharBox kBreak = CharBox::LineBreak();

// A font holding the given patterns at positions 1.. and one character map of
// (code, glyph index) pairs.
NftrFont FontWith(const std::vector<std::string>& patterns, const std::vector<CodePair>& pairs, int cellWidth = 2) {
  NftrFont font;
  font.headerTag = "RTFN";
  font.cellWidth = static_cast<std::uint8_t>(cellWidth);
  for (const std::string& bits : patterns) font.glyphs.push_back(GlyphPattern{{}, bits});
  CharMapBlock block;
  block.mapType = 2;
  block.pairs = std::vector<CodePair>(1);
  block.pairs->insert(block.pairs->end(), pairs.begin(), pairs.end());
  font.charMap.push_back(block);
  return font;
}

TEST(PatternsMatchTest, EitherTextOccursInTheOther) {
  const struct {
    const char* glyph;
    const char* box;
    bool match;
  } cases[] = {
      {"", "", false}, {"", "01", true}, {"01", "", true},       {"011", "10110", true},
      {"10110", "011", true}, {"0110", "0110", true}, {"111", "0101", false}, {"0101", "1010", false},
  };
  for (const auto& c : cases) EXPECT_EQ(PatternsMatch(c.glyph, c.box), c.match) << '"' << c.glyph << "\" \"" << c.box << '"';
}

TEST(ReferenceGlyphMatcherTest, TakesTheFirstMatchInFontOrder) {
  const struct {
    std::vector<std::string> patterns;
    std::string box;
    std::optional<std::int32_t> position;
  } cases[] = {
      // Position 2 contains the box; position 5 equals it but comes later.
      {{"1111", "10110", "000", "1001", "0110"}, "0110", 2},
      // An empty pattern matches every non-empty box that no earlier glyph matched.
      {{"1111", "", "0110"}, "0110", 2},
      // An empty box (cell width 0) occurs in the first non-empty pattern.
      {{"", "1", "0"}, "", 2},
      {{""}, "", std::nullopt},
      {{"11", "101"}, "0000", std::nullopt},
      {{}, "01", std::nullopt},
      // A blank box of length L: the first pattern with a run of L zeros, or of zeros only
      // and no longer than L.
      {{"1000001", "00000000", "0000"}, "000000", 2},
      {{"1000001", "1001", "0000"}, "000000", 3},
  };
  for (const auto& c : cases) {
    const NftrFont font = FontWith(c.patterns, {});
    EXPECT_EQ(ReferenceGlyphMatcher(font).FirstMatch(c.box), c.position) << '"' << c.box << '"';
  }
  NftrFont noGlyphList;
  noGlyphList.glyphs.resize(0);
  EXPECT_EQ(ReferenceGlyphMatcher(noGlyphList).FirstMatch("1"), std::nullopt);
}

TEST(MarkColorTest, IsTheDistanceFromMiddleGrey) {
  const struct {
    Color box, mark;
  } cases[] = {{0, 0x7FFFFF},
               {0xFFFFFF, 0x800000},
               {0x7FFFFF, 0},
               {-1, 0x800000},
               {std::numeric_limits<Color>::min(), std::numeric_limits<Color>::max()}};
  for (const auto& c : cases) EXPECT_EQ(MarkColor(c.box), c.mark) << c.box;
}

class BoxPatternTest : public ::testing::Test {
 protected:
  // 'k' black, 'n' near black (5), 'r' red, '.' white.
  void Show(const std::vector<std::string>& rows) {
    surface_.SetPicture(testing::PictureFromRows(rows, {{'k', 0}, {'n', 5}, {'r', 0x0000FF}, {'.', kWhite}}));
  }
  std::vector<std::string> Marks() const {
    std::vector<std::string> rows;
    for (int y = 0; y < surface_.ScaleHeight(); ++y) {
      std::string row;
      for (int x = 0; x < surface_.ScaleWidth(); ++x) {
        if (!surface_.IsMarked(x, y)) {
          row += '.';
        } else {
          row += surface_.ReadPixel(x, y) == 0x7FFFFF ? 'M' : '?';
        }
      }
      rows.push_back(row);
    }
    return rows;
  }
  MemorySurface surface_{5, 3, kWhite};
};

TEST_F(BoxPatternTest, ReadsCellWidthColumnsAndMarksOnlyTheOnes) {
  Show({"kn.kk", ".kr.k", "....."});
  // Columns 0..2 are read; column 2 is at the box's right edge, so it gives '0' whatever
  // its colour. Near black lies within the gap of 10.
  EXPECT_EQ(BuildBoxPattern(surface_, {0, 0, 2, 1, 0}, 3, 10), "110010");
  EXPECT_EQ(Marks(), (std::vector<std::string>{"MM...", ".M...", "....."}));
}

TEST_F(BoxPatternTest, BoxWiderThanTheCellReadsOnlyTheCellWidth) {
  Show({"kkkkk", "kkkkk", "....."});
  EXPECT_EQ(BuildBoxPattern(surface_, {1, 0, 5, 2, 0}, 2, 0), "111100");
  EXPECT_EQ(Marks(), (std::vector<std::string>{".MM..", ".MM..", "....."}));
}

TEST_F(BoxPatternTest, LaterBoxesReadTheMarksOfEarlierOnes) {
  Show({"k.k..", "kk...", "....."});
  EXPECT_EQ(BuildBoxPattern(surface_, {0, 0, 4, 1, 0}, 3, 0), "101110");
  // A box whose colour is the mark colour of the first sees exactly the marked pixels, and
  // marks them again with its own mark colour.
  EXPECT_EQ(BuildBoxPattern(surface_, {0, 0, 4, 1, 0x7FFFFF}, 3, 0), "101110");
  EXPECT_EQ(surface_.ReadPixel(0, 0), MarkColor(0x7FFFFF));
  // Columns beyond the surface read -1, which is not white.
  EXPECT_EQ(BuildBoxPattern(surface_, {3, 1, 9, 2, kWhite}, 4, 0), "11001100");
}

TEST_F(BoxPatternTest, CellWidthZeroGivesTheEmptyPattern) {
  Show({"kkkkk", "kkkkk", "kkkkk"});
  EXPECT_EQ(BuildBoxPattern(surface_, {0, 0, 4, 2, 0}, 0, 0), "");
  EXPECT_EQ(surface_.MarkedCount(), 0u);
}

TEST(AssembleTextTest, AppendsCharactersAndLineBreaksInRecordOrder) {
  MemorySurface surface(8, 3, kWhite);
  surface.SetPicture(testing::PictureFromRows({"........", ".kk..k..", "........"}, {{'k', 0}}));
  // Box patterns: "000011000" for the first box and "000010000" for the second.
  const std::vector<CharBox> boxes = {CharBox{}, kBreak, {0, 0, 3, 2, 0}, {4, 0, 7, 2, 0}, kBreak};
  const struct {
    const char* name;
    std::vector<std::string> patterns;
    std::vector<CodePair> pairs;
    std::u16string text;
    std::vector<std::optional<std::int32_t>> glyphs;  // per record
  } cases[] = {
      {"BothMatch", {"011", "010"}, {{'A', 0}, {'B', 1}}, u"\r\nAB\r\n", {std::nullopt, 0, 1, std::nullopt}},
      // The first box matches glyph 0, which no map lists: nothing is appended and glyph 1,
      // which would also match, is not tried.
      {"UnmappedGlyphEndsTheSearch", {"0110", "011"}, {{'B', 1}}, u"\r\n\r\n",
       {std::nullopt, 0, std::nullopt, std::nullopt}},
      {"NoMatchAppendsNothing", {"111"}, {{'A', 0}}, u"\r\n\r\n", {std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
      // Codes of 0x8000 and above are stored as negative 16-bit values.
      {"HighCodeUnits", {"011", "010"}, {{static_cast<std::int16_t>(0x8001), 0}, {-1, 1}}, u"\r\n\x8001\xFFFF\r\n",
       {std::nullopt, 0, 1, std::nullopt}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    surface.Clear();
    NftrFont font = FontWith(c.patterns, c.pairs, 3);
    std::vector<RecordOutcome> outcomes;
    EXPECT_EQ(AssembleText(font, boxes, 0, surface, ReferenceGlyphMatcher(font), &outcomes), c.text);
    ASSERT_EQ(outcomes.size(), 4u);
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
      EXPECT_EQ(outcomes[i].box, boxes[i + 1]);
      EXPECT_EQ(outcomes[i].glyphIndex, c.glyphs[i]) << i;
    }
  }
}

TEST(AssembleTextTest, EmptyBoxListGivesEmptyText) {
  MemorySurface surface(2, 2, kWhite);
  NftrFont font = FontWith({"1"}, {{'A', 0}});
  EXPECT_EQ(AssembleText(font, {CharBox{}}, 0, surface, ReferenceGlyphMatcher(font)), u"");
  EXPECT_EQ(AssembleText(font, {}, 0, surface, ReferenceGlyphMatcher(font)), u"");
}

}  // namespace
}  // namespace vireon
