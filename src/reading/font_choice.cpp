#include "reading/font_choice.h"

#include <algorithm>

#include "platform/memory_surface.h"
#include "reading/reading_service.h"

namespace vireon::reading {
namespace {

FontScore ScoreOf(const Reading& reading) {
  FontScore score;
  for (const Mark& mark : reading.marks) {
    if (mark.meaning == MarkMeaning::ReadInk || mark.meaning == MarkMeaning::UncertainInk) ++score.explainedInk;
    if (mark.meaning == MarkMeaning::PlaceholderInk) ++score.unexplainedInk;
  }
  return score;
}

bool Better(const FontScore& candidate, const FontScore& best) {
  if (candidate.explainedInk != best.explainedInk) return candidate.explainedInk > best.explainedInk;
  return candidate.unexplainedInk < best.unexplainedInk;
}

}  // namespace

FontChoice ChooseFont(std::span<const ReadingFont> fonts, std::span<const Picture> pictures) {
  FontChoice choice;
  choice.scores.resize(fonts.size());
  const std::size_t tried = std::min(pictures.size(), kMaxChoicePictures);
  for (std::size_t f = 0; f < fonts.size(); ++f) {
    if (!fonts[f].exact) continue;
    // The exact side alone: the classic model is not needed to count ink.
    ReadingService service;
    ReadingFont exactOnly;
    exactOnly.path = fonts[f].path;
    exactOnly.exact = fonts[f].exact;
    service.UseFont(std::move(exactOnly));
    FontScore& score = choice.scores[f];
    for (std::size_t p = 0; p < tried; ++p) {
      const Picture& picture = pictures[p];
      MemorySurface surface(picture.width, picture.height, 0);
      surface.SetPicture(picture);
      const FontScore read = ScoreOf(service.ReadWhole(surface, Engine::Exact, ColorOrder::Normal));
      score.explainedInk += read.explainedInk;
      score.unexplainedInk += read.unexplainedInk;
    }
    if (score.explainedInk > 0 && (!choice.chosen || Better(score, choice.scores[*choice.chosen]))) choice.chosen = f;
  }
  return choice;
}

}  // namespace vireon::reading
