#pragma once

#include "font/nftr_font.h"
#include "platform/picture_surface.h"

namespace vireon {

// Clears `strip` and draws the font's glyphs on it in cells of the font's size with one
// blank pixel between them, 70 to a row, in white. Glyphs past the strip's bottom edge are
// left out; a font whose cells have no columns draws nothing.
void DrawFontPreview(const NftrFont& font, PictureSurface& strip);

}  // namespace vireon
