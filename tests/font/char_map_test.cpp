/*
 * Tests FindCodePair and CodePairLookup on fonts built by FontWithBlocks, where each code is 100 *
 * block + position so a hit can be turned back into its character. Each case runs both lookups on
 * separate copies of one font. They must agree on the position or character and on the hitBlock
 * they leave. A miss must give -1 or no character and leave hitBlock as it was.
 */
#include <gtest/gtest.h>

#include "font/nftr_font.h"

namespace vireon {
namespace {

// A font whose blocks hold the given glyph indices at positions 1.. (codes are 100 * block + position).
NftrFont FontWithBlocks(const std::vector<std::vector<std::int16_t>>& blocks) {
  NftrFont font;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    CharMapBlock block;
    block.pairs = std::vector<CodePair>(1);
    for (std::size_t p = 0; p < blocks[b].size(); ++p) {
      // Index 0 of each pair list holds a default pair, so glyphs sit at positions 1 onward and
      // the first glyph of the first block gets code 101.
      block.pairs->push_back(CodePair{static_cast<std::int16_t>(100 * (b + 1) + p + 1), blocks[b][p]});
    }
    font.charMap.push_back(block);
  }
  return font;
}

// FindCodePair and the lookup made once for a whole run agree on every case: the pair,
// its character and the block they leave in hitBlock.
TEST(FindCodePair, TieBreaks) {
  const struct {
    const char* name;
    std::vector<std::vector<std::int16_t>> blocks;
    std::int32_t glyph;
    std::int32_t position;
    std::int32_t hitBlock;
  } cases[] = {
      {"later block wins", {{1, 2, 7}, {7}}, 7, 1, 2},
      {"lowest pair within a block", {{1, 2, 3, 7, 5, 6, 8, 9, 7}}, 7, 4, 1},
      {"first pair of the last block", {{1}, {2}, {7, 8}}, 7, 1, 3},
      {"glyph zero", {{0, 1}}, 0, 1, 1},
      {"negative stored glyph never equals a position", {{-32768, -1}}, 32768, -1, 42},
      {"missing glyph", {{1, 2}, {3}}, 9, -1, 42},
      {"no blocks", {}, 0, -1, 42},
      {"negative glyph asked for", {{3, -2}, {-2}}, -2, 1, 2},
      {"below every stored glyph", {{3, 4}}, 2, -1, 42},
  };
  for (const auto& c : cases) {
    NftrFont font = FontWithBlocks(c.blocks);
    // 42 matches no block, so the cases that miss expect it back unchanged.
    font.hitBlock = 42;
    EXPECT_EQ(FindCodePair(font, c.glyph), c.position) << c.name;
    EXPECT_EQ(font.hitBlock, c.hitBlock) << c.name;

    NftrFont looked = FontWithBlocks(c.blocks);
    looked.hitBlock = 42;
    // For "later block wins", hitBlock 2 and position 1 give character 201.
    const std::optional<char16_t> expected =
        c.position < 0 ? std::nullopt : std::optional<char16_t>(static_cast<char16_t>(100 * c.hitBlock + c.position));
    EXPECT_EQ(CodePairLookup(looked).CharacterForGlyph(c.glyph), expected) << c.name;
    EXPECT_EQ(looked.hitBlock, c.hitBlock) << c.name;
  }
}

TEST(FindCodePair, SkipsBlocksWithoutPairList) {
  NftrFont font = FontWithBlocks({{5}});
  // The pairless block comes after the match, and the search still reports block 1 instead of
  // stopping or failing at it.
  font.charMap.push_back(CharMapBlock{});  // an unknown map type has no pairs
  EXPECT_EQ(FindCodePair(font, 5), 1);
  EXPECT_EQ(font.hitBlock, 1);
  // Reset so that the last check sees the lookup's own write of block 1.
  font.hitBlock = 0;
  EXPECT_EQ(CodePairLookup(font).CharacterForGlyph(5), std::optional<char16_t>(101));
  EXPECT_EQ(font.hitBlock, 1);
}

TEST(CharacterForGlyph, KeepsTheSixteenBitsOfTheCode) {
  NftrFont font;
  CharMapBlock block;
  // Codes are stored as signed 16-bit values, so -1 must come back as U+FFFF and 0x8000 as U+8000
  // with no sign extension; glyph 3 appears in no pair.
  block.pairs = std::vector<CodePair>{{}, {static_cast<std::int16_t>(-1), 0}, {static_cast<std::int16_t>(0x8000), 1}, {65, 2}};
  font.charMap.push_back(block);
  EXPECT_EQ(CharacterForGlyph(font, 0), std::optional<char16_t>(u'\xFFFF'));
  EXPECT_EQ(CharacterForGlyph(font, 1), std::optional<char16_t>(u'\x8000'));
  EXPECT_EQ(CharacterForGlyph(font, 2), std::optional<char16_t>(u'A'));
  EXPECT_EQ(CharacterForGlyph(font, 3), std::nullopt);
  const CodePairLookup lookup(font);
  EXPECT_EQ(lookup.CharacterForGlyph(0), std::optional<char16_t>(u'\xFFFF'));
  EXPECT_EQ(lookup.CharacterForGlyph(1), std::optional<char16_t>(u'\x8000'));
  EXPECT_EQ(lookup.CharacterForGlyph(3), std::nullopt);
}

}  // namespace
}  // namespace vireon
