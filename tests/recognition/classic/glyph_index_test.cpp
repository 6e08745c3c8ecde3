/*
 * Checks GlyphIndex::FirstMatch against FirstMatchByScan, a direct scan that defines the answer:
 * the lowest font position from 1 up whose pattern contains the box or lies inside it, or 0 when
 * none does. The hand-picked cases cover containment in both directions, empty patterns and boxes,
 * and duplicates. Each expected position is first checked against the scan. Randomised rounds then
 * build fonts of three shapes from a fixed seed, with empty, repeated and odd-length patterns.
 * They query boxes cut from a pattern, padded around one, or unrelated to any.
 */
#include <gtest/gtest.h>

#include <random>

#include "recognition/classic/glyph_index.h"

namespace vireon {
namespace {

// The search as the recognition run defines it: every glyph in font order, two substring
// tests each; the empty text occurs in every non-empty text, two empty texts don't match.
std::int32_t FirstMatchByScan(const NftrFont& font, const std::string& box) {
  // Position 0 is never tested, which leaves 0 free to mean no match.
  for (std::size_t i = 1; i < font.glyphs.size(); ++i) {
    const std::string_view bits = font.glyphs[i].bits;
    // Two empty strings would match both ways, so they are skipped; an empty pattern still matches
    // any non-empty box.
    if (bits.empty() && box.empty()) continue;
    // Containment works either way: pattern "0101" lies in box "00010100", and box "111" lies in
    // pattern "0011100".
    if (box.find(bits) != std::string::npos || bits.find(box) != std::string::npos) return static_cast<std::int32_t>(i);
  }
  return 0;
}

NftrFont FontOf(const std::vector<std::string>& patterns) {
  NftrFont font;
  // Each pattern is appended, so the first lands at position 1, as the hand-picked positions
  // expect.
  for (const auto& bits : patterns) font.glyphs.push_back(GlyphPattern{{}, bits});
  return font;
}

TEST(GlyphIndex, AgreesWithTheScanOnHandPickedCases) {
  const struct {
    const char* name;
    std::vector<const char*> patterns;
    std::string box;
    std::int32_t position;
  } cases[] = {
      {"contained before an exact match", {"1111", "0110110", "0000", "1010", "0110"}, "0110", 2},
      {"pattern inside a longer box", {"1111", "0101"}, "00010100", 2},
      {"box inside a longer pattern", {"1100", "0011100"}, "111", 2},
      {"empty pattern matches any non-empty box", {"1111", "", "0110"}, "0110", 2},
      {"empty box matches the first non-empty pattern", {"", "", "01"}, "", 3},
      {"empty box and only empty patterns", {"", ""}, "", 0},
      {"nothing matches", {"1111", "0000"}, "0101", 0},
      {"duplicate patterns keep the lowest position", {"0011", "1100", "0011"}, "0011", 1},
      {"mixed lengths", {"111111111", "10", "0110"}, "0110", 2},
      {"blank box finds a long enough zero run", {"10001", "100001", "0000"}, "0000", 2},
  };
  // Example: patterns "1111", "0110110", "0000", "1010", "0110" sit at 1 to 5; box "0110" lies
  // inside "0110110", so the answer is 2, not the exact copy at 5.
  for (const auto& c : cases) {
    const NftrFont font = FontOf({c.patterns.begin(), c.patterns.end()});
    // The table is checked against the scan first, so a wrong expectation stops the test before
    // the index is judged.
    ASSERT_EQ(FirstMatchByScan(font, c.box), c.position) << c.name;
    EXPECT_EQ(GlyphIndex(font).FirstMatch(c.box), c.position) << c.name;
  }
}

// Random fonts give many nested and repeated patterns. Short patterns exercise the scan
// of boxes too short for the window index; cell-sized ones (a 16 x 16 cell holds 256
// bits) exercise the window index, sparse ones its crowded all-blank windows.
struct RandomFonts {
  // Also the suffix of the instantiated test's name.
  const char* name;
  // The range of the round's common pattern length; some patterns take other lengths.
  std::size_t shortestPattern;
  std::size_t longestPattern;
  std::size_t mostGlyphs;
  // The highest percentage of '1' bits a round may draw; the sparse shape uses 8.
  int densestPercent;
};

// Makes gtest print the shape's name instead of its raw bytes.
void PrintTo(const RandomFonts& fonts, std::ostream* out) { *out << fonts.name; }

class GlyphIndexRandom : public ::testing::TestWithParam<RandomFonts> {};

TEST_P(GlyphIndexRandom, AgreesWithTheScan) {
  const RandomFonts& shape = GetParam();
  // Every shape uses the same seed, so a failing round repeats on rerun.
  std::mt19937 random(20261213);
  const auto randomBits = [&](std::size_t length, int onesPercent) {
    std::string bits(length, '0');
    for (auto& c : bits) c = static_cast<int>(random() % 100) < onesPercent ? '1' : '0';
    return bits;
  };
  // Both bounds are included; high must not be below low.
  const auto between = [&](std::size_t low, std::size_t high) { return low + random() % (high - low + 1); };
  for (int round = 0; round < 300; ++round) {
    const std::size_t length = between(shape.shortestPattern, shape.longestPattern);
    // Each round draws its own density from 0 to densestPercent, so some rounds have only blank
    // patterns.
    const int density = static_cast<int>(random() % static_cast<unsigned>(shape.densestPercent + 1));
    std::vector<std::string> patterns;
    const std::size_t glyphs = between(1, shape.mostGlyphs);
    for (std::size_t i = 0; i < glyphs; ++i) {
      // One kind in ten gives an empty pattern, one a copy of an earlier pattern, and one a random
      // length from 1 to longestPattern + 10; the other seven use the round's common length.
      const auto kind = random() % 10;
      if (kind == 0) {
        patterns.emplace_back();
      } else if (kind == 1 && !patterns.empty()) {
        patterns.push_back(patterns[random() % patterns.size()]);
      } else {
        // Mostly one length, as in a font read from a file, sometimes another.
        patterns.push_back(randomBits(kind == 2 ? between(1, shape.longestPattern + 10) : length, density));
      }
    }
    const NftrFont font = FontOf(patterns);
    const GlyphIndex index(font);
    for (int query = 0; query < 40; ++query) {
      std::string box;
      const auto source = random() % 3;
      if (source == 0 && !patterns.empty()) {
        const std::string& p = patterns[random() % patterns.size()];
        // An empty pattern starts at 0, which avoids a modulo by zero; the drawn length can be 0,
        // so empty boxes occur.
        const std::size_t from = p.empty() ? 0 : random() % p.size();
        box = p.substr(from, random() % (p.size() - from + 1));
      } else if (source == 1 && !patterns.empty()) {
        // A whole pattern with up to 5 random bits on each side, so that pattern lies inside the
        // box.
        box = randomBits(random() % 6, density) + patterns[random() % patterns.size()] + randomBits(random() % 6, density);
      } else {
        // Bits unrelated to the font, from 0 to longestPattern + 19 long.
        box = randomBits(random() % (shape.longestPattern + 20), density);
      }
      // The message also shows the pattern the scan chose.
      ASSERT_EQ(index.FirstMatch(box), FirstMatchByScan(font, box)) << "round " << round << " box " << box << " pattern "
                                                                     << font.glyphs[static_cast<std::size_t>(FirstMatchByScan(font, box))].bits;
    }
  }
}

// Short patterns run from 1 to 40 bits, and cell-sized ones from 100 to 300; sparse ones run from
// 200 to 300 with at most 8 percent ones.
INSTANTIATE_TEST_SUITE_P(Fonts, GlyphIndexRandom,
                         ::testing::Values(RandomFonts{"ShortPatterns", 1, 40, 60, 60},
                                           RandomFonts{"CellSizedPatterns", 100, 300, 150, 60},
                                           RandomFonts{"SparseCellSizedPatterns", 200, 300, 150, 8}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace vireon
