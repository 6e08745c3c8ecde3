#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/picture_surface.h"
#include "reading/reading_font.h"
#include "reading/reading_result.h"

namespace vireon::reading {

// A game's fonts are tried on at most this many pictures: enough to see its text, few
// enough that a ROM of many fonts is chosen from quickly.
inline constexpr std::size_t kMaxChoicePictures = 5;

// How much ink of the pictures one font's glyphs explain, in picture pixels.
struct FontScore {
  std::size_t explainedInk = 0;    // marked as read ink, certain or not
  std::size_t unexplainedInk = 0;  // marked as placeholder ink
};

// The ink the exact engine's marks say its glyphs explained and left unexplained.
FontScore ScoreOf(std::span<const Mark> marks);

// The one rule by which fonts are weighed, for a whole run and for one block of text
// alike: the font whose glyphs explain more ink explains it better; less unexplained ink
// breaks a tie. False for equal scores, so the earlier font keeps its place.
bool ExplainsBetter(const FontScore& candidate, const FontScore& best);

struct FontChoice {
  std::optional<std::size_t> chosen;  // index into the fonts; nothing when none explains any ink
  std::vector<FontScore> scores;      // one per font, in their order
};

// Reads the first kMaxChoicePictures of `pictures` whole with the exact engine, once with
// each of `fonts`, and picks the font that ExplainsBetter than the others; on a tie the
// earlier font. A font without an exact side scores nothing.
FontChoice ChooseFont(std::span<const ReadingFont> fonts, std::span<const Picture> pictures);

// The same over `fontCount` fonts that `open` gives one at a time, by index: a ROM of many
// large fonts is chosen from without holding them all at once.
FontChoice ChooseFont(std::size_t fontCount, const std::function<ReadingFont(std::size_t)>& open,
                      std::span<const Picture> pictures);

}  // namespace vireon::reading
