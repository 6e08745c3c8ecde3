#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "recognition/classic/glyph_matcher.h"
#include "font/nftr_font.h"
#include "platform/picture_surface.h"
#include "recognition/classic/session_state.h"

namespace vireon {

// The colour that marks a box's ink on the screenshot: |color - 0x7FFFFF| of the box colour,
// so black ink (0) is marked 0x7FFFFF and white ink (0xFFFFFF) 0x800000. A colour far below
// zero, which no surface returns, saturates at 0x7FFFFFFF.
Color MarkColor(Color boxColor);

// Reads a character box into its pattern: rows top..bottom, each of `cellWidth` characters
// for the columns left..left + cellWidth - 1, '1' where the pixel lies within the colour gap
// of the box colour and left of the box's right edge, '0' elsewhere. Every pixel that gives
// a '1' is set to the mark colour at once, so later boxes read those marks back. The surface
// is read live, row by row.
std::string BuildBoxPattern(PictureSurface& surface, const CharBox& box, int cellWidth, std::int32_t colorGap);

// What one record of the box list produced.
struct RecordOutcome {
  CharBox box;
  std::optional<std::int32_t> glyphIndex;  // 0-based index of the matched glyph
  std::optional<char16_t> codeUnit;        // the character appended; none for a line break
};

// Turns the box list (position 0 skipped) into text: "\r\n" for each line-break record, and
// for each character box the character of the first matching glyph, or nothing when no glyph
// matches or the matched glyph has no character. The matched glyph's character is looked up
// through the font's character maps, which updates font.hitBlock. Marks every box's ink on
// `surface`. When `outcomes` is given, it receives one entry per record.
std::u16string AssembleText(const NftrFont& font, const std::vector<CharBox>& boxes, std::int32_t colorGap,
                            PictureSurface& surface, const GlyphMatcher& matcher,
                            std::vector<RecordOutcome>* outcomes = nullptr);

}  // namespace vireon
