#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "font/nftr_font.h"

namespace vireon {

// Answers "which is the first glyph, in font order, whose pattern contains the box
// pattern or is contained in it" without trying every glyph. Built once per font.
//
// Matching rules, as the straightforward search applies them: the empty text occurs in
// every non-empty text, and two empty texts do not match.
//
// Patterns are grouped by length (a font read from a file has one length for all) and
// held as bits, in font order. For each group:
//  - a pattern as long as the box matches only when equal to it: one hash lookup;
//  - a shorter pattern occurs in the box when it equals one of the box's windows of its
//    length: one hash lookup per window;
//  - a longer pattern contains the box at some offset: every pattern's 16-bit windows
//    at multiples of 8 bits are listed by value, in font order, and a box of 23 bits or
//    more covers one of them whatever the offset. The box's rarest window of each offset
//    class gives the candidates, each confirmed bit for bit. Byte windows, listed the
//    first time such a box comes, serve boxes of 15 to 22 bits; shorter boxes are
//    compared with each pattern in font order.
// Building costs one pass over the patterns and a counting sort: about 6 ms and 6 MB
// for 32,736 glyphs of 16 x 16 pixels.
class GlyphIndex {
 public:
  explicit GlyphIndex(const NftrFont& font);

  // One length group's tables, as a prepared-font file keeps them: the patterns packed
  // (WordsFor(length) words each, the spare word included), their positions in font
  // order, each whole pattern's hash, the open-addressing table of pattern numbers, and
  // the window index's starts and entries (both empty when the group has none).
  struct GroupTables {
    std::size_t length = 0;
    std::span<const std::uint64_t> packed;
    std::span<const std::int32_t> positions;
    std::span<const std::uint64_t> hashes;
    std::span<const std::uint32_t> table;
    std::span<const std::uint32_t> windowStarts;
    std::span<const std::uint32_t> windowEntries;
  };

  // The index's tables, for writing them out; they live as long as the index.
  std::vector<GroupTables> Groups() const;
  std::int32_t FirstEmpty() const { return firstEmpty_; }
  std::int32_t FirstNonEmpty() const { return firstNonEmpty_; }

  // An index over tables kept from an earlier build for a font whose last glyph position
  // is `lastPosition`, used in place (`owner` keeps them alive). Every size and every index
  // between the tables is checked first; nothing when one could not have come from a
  // build, so that a damaged file can neither crash a search nor send it outside the font.
  static std::optional<GlyphIndex> FromTables(std::int32_t firstEmpty, std::int32_t firstNonEmpty, std::int32_t lastPosition,
                                              const std::vector<GroupTables>& groups, std::shared_ptr<const void> owner);
  ~GlyphIndex();
  GlyphIndex(GlyphIndex&&) noexcept;
  GlyphIndex& operator=(GlyphIndex&&) noexcept;

  // The lowest glyph position (1..T) that matches `box`, or 0 when none does.
  std::int32_t FirstMatch(std::string_view box) const;

  // Bytes held by the index, for the benchmarks' report.
  std::size_t MemoryBytes() const;

 private:
  class LengthGroup;
  std::int32_t firstEmpty_ = 0;     // lowest position with an empty pattern, 0 if none
  std::int32_t firstNonEmpty_ = 0;  // lowest position with a non-empty pattern, 0 if none
  std::vector<std::unique_ptr<LengthGroup>> groups_;
  std::shared_ptr<const void> owner_;  // what kept tables live in, when they were kept

  GlyphIndex() = default;
};

}  // namespace vireon
