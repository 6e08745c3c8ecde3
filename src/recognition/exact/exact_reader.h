#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "recognition/exact/exact_budget.h"
#include "recognition/exact/exact_font_index.h"
#include "recognition/exact/exact_grid.h"
#include "recognition/exact/exact_layout_rule.h"
#include "recognition/exact/exact_scale_estimate.h"
#include "platform/picture_surface.h"

namespace vireon::exact {

struct ExactOptions {
  // Stands for a run of ink that no glyph explains, and for a glyph without a character.
  std::u16string placeholder = u"\uFFFD";
  // Follows every line, the last one too, as in the classic engine's text.
  std::u16string lineBreak = u"\r\n";
  // 0 detects an exact 2x, 3x or 4x enlargement; 1 to 4 takes the picture at that scale.
  int scale = 0;
  // What a reading may spend; nothing gives BudgetLimits::ForArea of the selection (or of
  // the whole picture).
  std::optional<BudgetLimits> limits;
  // The game's pixel grid in picture coordinates, found on an earlier picture of the same
  // source (a recording's frame before): a degraded picture is read on it instead of
  // estimating its own, and a whole one goes to the degraded reading straight away.
  std::optional<PixelGrid> grid;
};

struct InkPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const InkPoint&, const InkPoint&) = default;
};

struct ExactCharacter {
  enum class Kind { Glyph, Space, Placeholder };
  Kind kind = Kind::Glyph;
  // The font's glyph index; -1 for placeholders and for spaces in a font without a space glyph.
  int glyph = -1;
  // The character-map code in the font's encoding; 0 when there is none.
  std::uint16_t code = 0;
  std::u16string text;
  // Picture pixels: the top-left corner of the glyph's cell; for a placeholder, its first
  // column at the line's cell top; for a space, the first blank column it stands for.
  int x = 0;
  int y = 0;
  int line = 0;
  // True for unexplained ink and for a matched glyph that no code maps to.
  bool placeholder = false;
  // How well the glyph explains the picture: 1 for a crisp picture's exact match, lower
  // where a degraded picture and the glyph disagree; 0 for a placeholder of unexplained ink.
  double confidence = 1.0;
  // Other glyphs with the same ink, or on a degraded picture ink it cannot tell apart.
  std::vector<std::uint32_t> alternatives;
  // The picture pixels of the ink this character explains (or, for a placeholder, leaves
  // unexplained), for marking.
  std::vector<InkPoint> ink;
};

// Crisp pictures are matched colour for colour; degraded ones by ink likelihoods.
enum class ReadingPath { Exact, Tolerant };

struct ExactReading {
  std::u16string text;
  std::vector<ExactCharacter> characters;  // in reading order, spaces included
  int lines = 0;
  int scale = 1;
  // The enlargement the picture was read at, which need not be whole on the tolerant path.
  double enlargement = 1.0;
  ReadingPath path = ReadingPath::Exact;
  // The game's pixel grid a degraded picture was read on, in picture coordinates.
  std::optional<PixelGrid> grid;
  std::vector<Color> inkColors;
  std::vector<Color> backgroundColors;
  LayoutRule layout;
  // Ink pixels at 1x that glyphs explain, and that they leave unexplained.
  int explainedInk = 0;
  int unexplainedInk = 0;
  // A spent budget ended the reading early: what it holds is the best found until then.
  BudgetStop stopped = BudgetStop::None;
  // Units of work the reading took (see BudgetLimits).
  std::int64_t work = 0;
};

// Reads the text in `rect` (inclusive; pixels outside the picture count as background).
// Text lines are found from top to bottom and read left to right. The ink colours are
// those whose text explains the most ink; frames, scenery and ink beside the text that no
// glyph explains are left out, while unexplained ink between glyphs is a placeholder.
ExactReading ReadExact(const ExactFontIndex& font, const Picture& picture, PixelRect rect, const ExactOptions& options = {});
ExactReading ReadExact(const ExactFontIndex& font, const PictureSurface& surface, PixelRect rect, const ExactOptions& options = {});
ExactReading ReadExact(const ExactFontIndex& font, const SelectionPixels& selection, const ExactOptions& options = {});
// The same within a budget that a larger reading shares (options.limits is not looked at).
ExactReading ReadExact(const ExactFontIndex& font, const SelectionPixels& selection, const ExactOptions& options, WorkBudget& budget);

}  // namespace vireon::exact
