#pragma once

#include <QImage>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "font/nftr_decoder.h"

namespace vireon {

// One font of a ROM image or archive as the font chooser lists it.
struct FontOffer {
  QString path;  // the inner path, "/data/font/talk.NFTR"
  int glyphCount = 0;
  int cellWidth = 0;
  int cellHeight = 0;
  int bitsPerPixel = 0;
  QString problem;  // why the font cannot be read; such a font cannot be chosen
  QImage preview;   // its first glyphs in one row (FontPreviewStrip); null when it cannot be read
};

// What the font chooser asks about.
struct FontChoiceRequest {
  QString file;  // the ROM image or archive, as the user gave it
  std::vector<FontOffer> offers;
  // Tries the fonts on the loaded screenshot and gives the position of the one whose glyphs
  // explain the most ink, or nothing when none explains any. Empty while no screenshot is
  // loaded, when there is nothing to try them on.
  std::function<std::optional<std::size_t>()> findFont;
};

// The preview strip: the font's first glyphs side by side in their cells, one blank column
// between, white on black with 2- and 4-bit pixels in their shades of grey (as the font strip
// draws them), as many as fit kPreviewWidth. Cells taller than kPreviewHeight are scaled
// down to it, so a title font does not make every row of the list tall.
inline constexpr int kPreviewWidth = 320;
inline constexpr int kPreviewHeight = 32;
QImage FontPreviewStrip(const DecodedFont& font);

}  // namespace vireon
