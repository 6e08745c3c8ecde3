#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "recognition/exact/exact_font_index.h"
#include "recognition/exact/exact_reader.h"
#include "platform/picture_surface.h"
#include "platform/result.h"
#include "recognition/classic/selection_pixels.h"

namespace vireon {

// "&Exact Match" is kept in a section of its own, so the "General" section stays as the
// classic engine has always written it. The value is "True" or "False".
inline constexpr std::string_view kExactSection = "Exact";
inline constexpr std::string_view kExactEnabledKey = "Enabled";

constexpr std::string_view ExactEnabledText(bool enabled) { return enabled ? "True" : "False"; }
// "True" and "False" as written; any other text, the empty one of a key never written
// included, gives nothing and leaves the check mark as it is.
std::optional<bool> ExactEnabledFromText(std::string_view text);

// Ink that no glyph explains, and glyphs that map to no character, are marked in red: the
// ink of glyphs that were read takes the classic engine's mark colours, which are never
// pure red for the black or white ink of game text. Red is also what vireon-ocr uses.
inline constexpr Color kPlaceholderMark = PackColor(255, 0, 0);

// Decodes the font file the format-true way and prepares it for exact reading. Fails
// with the decoder's message for a file that the classic reader may still take.
Result<exact::ExactFontIndex> LoadExactFont(const std::string& path);

// Reads `rect` (a normalised rectangle of the area, which may reach beyond it) with the
// exact engine and marks the ink of every character on `area`: a read glyph's pixels in
// MarkColor of their own colour, as the classic run marks black ink 0x7FFFFF, and
// placeholders' pixels in kPlaceholderMark. The drawing layer must be clear, since
// marks left on the area would be read as picture. The part of the rectangle beyond the
// area is background to this engine, so only the part on the area is read.
exact::ExactReading ReadAndMarkExact(const exact::ExactFontIndex& font, PictureSurface& area, const ClassicRect& rect);

}  // namespace vireon
