#pragma once

#include <cstdint>
#include <memory>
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
// Patterns are grouped by length (a font read from a file has one length for all). For
// each group:
//  - a pattern as long as the box matches only when equal to it: one hash lookup;
//  - a shorter pattern occurs in the box when it equals one of the box's windows of its
//    length: a rolling hash over the box finds the candidates;
//  - a longer pattern contains the box when the box is a prefix of one of its suffixes:
//    a suffix array over the group's patterns finds the range of such suffixes, and a
//    range-minimum structure gives the lowest glyph position among them.
class GlyphIndex {
 public:
  explicit GlyphIndex(const NftrFont& font);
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
};

}  // namespace vireon
