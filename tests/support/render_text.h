#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "font/nftr_decoder.h"
#include "platform/picture_surface.h"

namespace vireon::testing {

// GNU Unifont's glyph file as Debian's "unifont" package installs it.
inline const char* kUnifontHex = "/usr/share/unifont/unifont.hex";

// The glyphs of `codes` from a .hex file ("XXXX:" and 32 or 64 hex digits for 8 x 16 or
// 16 x 16 pixels) as rows of '#' and '.'. Codes the file lacks are left out; an
// unreadable file gives an empty map.
std::map<char16_t, std::vector<std::string>> ReadHexGlyphs(const std::string& path, std::u16string_view codes);

// How the pen moves after each glyph (see the layout rules of the exact engine):
enum class PenRule {
  FixedPitch,          // cells `spacing` pixels apart, drawn at the pen
  AdvanceWithLeft,     // pen += advance + spacing, cells drawn at pen + left
  GlyphWidthWithLeft,  // pen += glyph width + spacing, cells drawn at pen + left
};

struct TextStyle {
  // The colour of each pixel value (index 0 is never drawn): {0, ink} for 1-bit fonts.
  std::vector<Color> shades;
  // A drop shadow drawn under the text, offset by (shadowX, shadowY).
  std::optional<Color> shadow;
  int shadowX = 1;
  int shadowY = 1;
  PenRule rule = PenRule::AdvanceWithLeft;
  int spacing = 0;
  int lineFeed = 0;  // 0: the font's own
};

// Draws `text` with the cells' top-left at the pen, starting at (x, y); '\n' starts a new
// line lineFeed pixels lower. Characters the font does not map are skipped; pixels
// outside the picture are dropped.
void RenderText(Picture& picture, const DecodedFont& font, std::u16string_view text, int x, int y, const TextStyle& style);

// Backgrounds.
void FillVerticalGradient(Picture& picture, Color top, Color bottom);
void FillDiagonalGradient(Picture& picture, Color topLeft, Color bottomRight);
// Every pixel one of `palette`, picked by a fixed pseudo-random sequence from `seed`.
void FillTexture(Picture& picture, const std::vector<Color>& palette, unsigned seed);

// Each pixel becomes a factor x factor block, as emulators save enlarged screenshots.
Picture Enlarge(const Picture& picture, int factor);

}  // namespace vireon::testing
