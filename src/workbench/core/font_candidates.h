#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "font/packed_font_list.h"
#include "platform/picture_surface.h"
#include "reading/reading_font.h"
#include "workbench/core/font_location.h"

namespace vireon {

// The fonts of a ROM image or archive while the user chooses among them: each opened for
// the exact engine, for its preview and to be tried on the screenshot. A font that cannot
// be read stays in its place with its problem, so positions match the list's.
class FontCandidates {
 public:
  // Opens every font of `list`, which was made for `file`.
  FontCandidates(const std::string& file, const PackedFontList& list);

  std::size_t Count() const { return fonts_.size(); }
  const PackedFontSummary& Summary(std::size_t position) const { return summaries_.at(position); }
  FontLocation Location(std::size_t position) const { return {file_, summaries_.at(position).path}; }
  // The decoded font, for its preview; null for one that cannot be read.
  const DecodedFont* Decoded(std::size_t position) const { return reading::DecodedOf(fonts_.at(position)); }

  // The position of the font whose glyphs explain the most ink of `picture`, by the rule
  // vireon-ocr chooses a ROM's font by (reading::ChooseFont); nothing when none explains any.
  std::optional<std::size_t> FindFont(const Picture& picture) const;

 private:
  std::string file_;
  std::vector<PackedFontSummary> summaries_;
  std::vector<reading::ReadingFont> fonts_;
};

}  // namespace vireon
