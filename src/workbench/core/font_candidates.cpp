#include "workbench/core/font_candidates.h"

#include <span>

#include "reading/font_choice.h"

namespace vireon {

FontCandidates::FontCandidates(const std::string& file, const PackedFontList& list)
    : file_(file), summaries_(list.fonts) {
  fonts_.reserve(summaries_.size());
  for (std::size_t position = 0; position < summaries_.size(); ++position) {
    // Only the exact side: it gives the preview's real cells and is all the choice reads
    // with. The font chosen is opened again, whole, by the window's loader.
    fonts_.push_back(reading::OpenReadingFont(FontKeyText(Location(position)), reading::FontSides::ExactOnly));
  }
}

std::optional<std::size_t> FontCandidates::FindFont(const Picture& picture) const {
  return reading::ChooseFont(fonts_, std::span(&picture, 1)).chosen;
}

}  // namespace vireon
