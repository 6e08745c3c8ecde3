#include "recognition/exact/exact_block_acceptance.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace vireon::exact {

// Glyphs in a box of this many pixels or fewer (a full stop, a comma, an apostrophe), or
// of at most kLeastLetterInk pixels of ink (a pair of dots, a shaded apostrophe; the
// thinnest letters of an 8 x 16 font have more), are specks that scenery makes as easily.
constexpr int kLargestSpeck = 6;
constexpr int kLeastLetterInk = 8;
// A block in which one glyph comes at least this many times and makes at least two in
// three of its glyphs is a pattern: posts of a fence, a row of tiles, with an odd post
// at its end. Words repeat a letter two or three times at most ("Zzz", "!!!").
constexpr int kLongestRepeat = 4;
// A glyph whose ink fills this share of its box or more, with no row left blank, is a
// bar as a solid one is (a shaded font's vertical line, its shade a pixel short of the
// stroke), and a band of a gradient or the side of a square reads as it as easily.
constexpr int kBarFillPercent = 90;

// Read from the glyph's class (its ink columns over the whole cell) rather than its
// pixels: a font mapped from the cache keeps its pixels packed until someone looks.
bool IsPlainStroke(const ExactFontIndex& index, std::uint32_t glyph) {
  if (glyph >= index.Font().glyphs.size()) return false;
  const int classId = index.Shape(glyph).classId;
  if (classId < 0) return false;
  const GlyphClass& inked = index.Classes()[static_cast<std::size_t>(classId)];
  ColumnMask inkRows = 0;
  for (ColumnMask column : inked.columns) inkRows |= column;
  if (inkRows == 0) return false;
  const int top = std::countr_zero(inkRows);
  const int bottom = 63 - std::countl_zero(inkRows);
  const int rows = std::popcount(inkRows);
  // A class's ink count comes from a file that may be hostile: wide enough never to wrap.
  const long long ink = inked.inkCount;
  const long long area = static_cast<long long>(inked.columns.size()) * (bottom - top + 1);
  // Unbroken from end to end (an exclamation mark's point stands apart from its stroke).
  const bool bar = ink * 100 >= area * kBarFillPercent && rows == bottom - top + 1;
  return bar || area <= kLargestSpeck || ink <= kLeastLetterInk;
}

bool IsTextBlock(const ExactFontIndex& index, const ExactReading& reading) {
  const long long explained = reading.explainedInk, unexplained = reading.unexplainedInk;
  if (explained <= 0 || explained * 100 < (explained + unexplained) * kTextExplainedPercent) return false;
  // Text is at least half a cell tall or half a cell wide: lower, narrower ink is a speck
  // of scenery that small marks and points of a large font explain several times over.
  const PixelRect box = InkBox(reading);
  const double half = std::max<double>({1.0, static_cast<double>(reading.scale), reading.enlargement}) * index.Font().cellHeight / 2;
  if (box.Width() < half && box.Height() < half) return false;
  long long glyphInk = 0, plainInk = 0;
  int glyphs = 0, plain = 0;
  std::vector<int> seen;
  for (const ExactCharacter& character : reading.characters) {
    if (character.kind != ExactCharacter::Kind::Glyph || character.glyph < 0) continue;
    seen.push_back(character.glyph);
    ++glyphs;
    const auto ink = static_cast<long long>(character.ink.size());
    glyphInk += ink;
    // A glyph without a character is as doubtful as a stroke: one large one among rules
    // must not carry them.
    if (character.placeholder || IsPlainStroke(index, static_cast<std::uint32_t>(character.glyph))) {
      plainInk += ink;
      ++plain;
    }
  }
  if (glyphs == 0) return false;
  std::sort(seen.begin(), seen.end());
  int most = 0;
  for (std::size_t i = 0; i < seen.size();) {
    std::size_t j = i;
    while (j < seen.size() && seen[j] == seen[i]) ++j;
    most = std::max(most, static_cast<int>(j - i));
    i = j;
  }
  if (most >= kLongestRepeat && most * 3 >= glyphs * 2) return false;
  return plainInk * 2 < glyphInk && plain * 3 < glyphs * 2;
}

PixelRect InkBox(const ExactReading& reading) {
  PixelRect box{0, 0, -1, -1};
  for (const ExactCharacter& character : reading.characters) {
    for (const InkPoint& point : character.ink) {
      if (box.Empty()) {
        box = {point.x, point.y, point.x, point.y};
        continue;
      }
      box = {std::min(box.left, point.x), std::min(box.top, point.y), std::max(box.right, point.x), std::max(box.bottom, point.y)};
    }
  }
  return box;
}

}  // namespace vireon::exact
