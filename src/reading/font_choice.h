#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "platform/picture_surface.h"
#include "reading/reading_font.h"

namespace vireon::reading {

// A game's fonts are tried on at most this many pictures: enough to see its text, few
// enough that a ROM of many fonts is chosen from quickly.
inline constexpr std::size_t kMaxChoicePictures = 5;

// How much ink of the pictures one font's glyphs explain, in picture pixels.
struct FontScore {
  std::size_t explainedInk = 0;    // marked as read ink, certain or not
  std::size_t unexplainedInk = 0;  // marked as placeholder ink
};

struct FontChoice {
  std::optional<std::size_t> chosen;  // index into the fonts; nothing when none explains any ink
  std::vector<FontScore> scores;      // one per font, in their order
};

// Reads the first kMaxChoicePictures of `pictures` whole with the exact engine, once with
// each of `fonts`, and picks the font whose glyphs explain the most ink; less unexplained
// ink breaks a tie, then the earlier font. A font without an exact side scores nothing.
FontChoice ChooseFont(std::span<const ReadingFont> fonts, std::span<const Picture> pictures);

}  // namespace vireon::reading
