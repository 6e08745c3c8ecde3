#include "reading/font_choice.h"

#include <algorithm>

#include "platform/memory_surface.h"
#include "reading/reading_service.h"

namespace vireon::reading {
namespace {

FontScore ScoreWith(const ReadingFont& font, std::span<const Picture> pictures) {
  FontScore score;
  if (!font.exact) return score;
  // The exact side alone: the classic model is not needed to count ink.
  ReadingService service;
  service.UseFont(ExactSideOf(font));
  for (const Picture& picture : pictures.first(std::min(pictures.size(), kMaxChoicePictures))) {
    MemorySurface surface(picture.width, picture.height, 0);
    surface.SetPicture(picture);
    const FontScore read = ScoreOf(service.ReadWhole(surface, Engine::Exact, ColorOrder::Normal).marks);
    score.explainedInk += read.explainedInk;
    score.unexplainedInk += read.unexplainedInk;
  }
  return score;
}

FontChoice ChooseByScore(std::size_t fontCount, const std::function<FontScore(std::size_t)>& scoreOf) {
  FontChoice choice;
  choice.scores.resize(fontCount);
  for (std::size_t f = 0; f < fontCount; ++f) {
    const FontScore score = scoreOf(f);
    choice.scores[f] = score;
    if (score.explainedInk > 0 && (!choice.chosen || ExplainsBetter(score, choice.scores[*choice.chosen]))) {
      choice.chosen = f;
    }
  }
  return choice;
}

}  // namespace

FontScore ScoreOf(std::span<const Mark> marks) {
  FontScore score;
  for (const Mark& mark : marks) {
    if (mark.meaning == MarkMeaning::ReadInk || mark.meaning == MarkMeaning::UncertainInk) ++score.explainedInk;
    if (mark.meaning == MarkMeaning::PlaceholderInk) ++score.unexplainedInk;
  }
  return score;
}

bool ExplainsBetter(const FontScore& candidate, const FontScore& best) {
  if (candidate.explainedInk != best.explainedInk) return candidate.explainedInk > best.explainedInk;
  return candidate.unexplainedInk < best.unexplainedInk;
}

FontChoice ChooseFont(std::span<const ReadingFont> fonts, std::span<const Picture> pictures) {
  return ChooseByScore(fonts.size(), [&](std::size_t index) { return ScoreWith(fonts[index], pictures); });
}

FontChoice ChooseFont(std::size_t fontCount, const std::function<ReadingFont(std::size_t)>& open,
                      std::span<const Picture> pictures) {
  return ChooseByScore(fontCount, [&](std::size_t index) { return ScoreWith(open(index), pictures); });
}

}  // namespace vireon::reading
