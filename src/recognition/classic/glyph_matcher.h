#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "recognition/classic/glyph_index.h"
#include "font/nftr_font.h"

namespace vireon {

// Whether a glyph pattern and a box pattern match: one occurs in the other as a plain
// substring. The empty text occurs in every non-empty text; two empty texts do not match.
bool PatternsMatch(std::string_view glyphBits, std::string_view boxPattern);

// Finds the glyph for a box pattern. Any implementation must give the same answer as
// ReferenceGlyphMatcher for every font and pattern.
class GlyphMatcher {
 public:
  virtual ~GlyphMatcher() = default;

  // The first position i of the font's glyph list (1..T, font order) whose pattern matches
  // `boxPattern`, even when a later pattern equals it exactly; nullopt when none does.
  virtual std::optional<std::int32_t> FirstMatch(std::string_view boxPattern) const = 0;
};

// Tries every glyph pattern in font order. The font must outlive the matcher; changes to
// its glyph list are seen by the next call.
class ReferenceGlyphMatcher final : public GlyphMatcher {
 public:
  explicit ReferenceGlyphMatcher(const NftrFont& font) : font_(font) {}
  std::optional<std::int32_t> FirstMatch(std::string_view boxPattern) const override;

 private:
  const NftrFont& font_;
};

// Answers from an index built once for the font: the same answers as the reference, at a
// cost that does not grow with the number of glyphs. Later changes to the font are not seen.
class IndexedGlyphMatcher final : public GlyphMatcher {
 public:
  explicit IndexedGlyphMatcher(const NftrFont& font) : index_(font) {}
  // An index prepared before (kept in the font cache) for the font it serves.
  explicit IndexedGlyphMatcher(GlyphIndex index) : index_(std::move(index)) {}
  std::optional<std::int32_t> FirstMatch(std::string_view boxPattern) const override;
  const GlyphIndex& Index() const { return index_; }

 private:
  GlyphIndex index_;
};

}  // namespace vireon
