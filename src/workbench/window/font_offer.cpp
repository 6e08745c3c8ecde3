#include "workbench/window/font_offer.h"

#include <algorithm>

namespace vireon {

QImage FontPreviewStrip(const DecodedFont& font) {
  const int width = font.cellWidth;
  const int height = font.cellHeight;
  if (width <= 0 || height <= 0 || font.glyphs.empty()) return {};
  // The strip is built at the cells' own size first; a tall cell is scaled afterwards, so
  // this bounds what is drawn before scaling.
  const int fitting = std::max(1, (kPreviewWidth + 1) / (width + 1));
  const int count = std::min(static_cast<int>(font.glyphs.size()), fitting);
  QImage strip(std::min(count * (width + 1) - 1, std::max(kPreviewWidth, width)), height, QImage::Format_Grayscale8);
  if (strip.isNull()) return {};
  strip.fill(0);
  const int darkest = std::max(1, (1 << std::clamp(font.bitsPerPixel, 1, 8)) - 1);
  for (int k = 0; k < count; ++k) {
    const int left = k * (width + 1);
    for (int y = 0; y < height; ++y) {
      uchar* line = strip.scanLine(y);
      for (int x = 0; x < width && left + x < strip.width(); ++x) {
        // Higher values are the ink's fuller shades.
        line[left + x] = static_cast<uchar>(font.PixelAt(static_cast<std::size_t>(k), x, y) * 255 / darkest);
      }
    }
  }
  if (height <= kPreviewHeight) return strip;
  return strip.scaledToHeight(kPreviewHeight, Qt::SmoothTransformation);
}

}  // namespace vireon
