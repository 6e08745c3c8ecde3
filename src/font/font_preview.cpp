#include "font/font_preview.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vireon {
namespace {

inline constexpr int kPreviewCellsPerRow = 70;
inline constexpr Color kPreviewInk = 0xFFFFFF;

}  // namespace

void DrawFontPreview(const NftrFont& font, PictureSurface& strip) {
  strip.Clear();
  const int width = font.cellWidth;
  const int height = font.cellHeight;
  // A cell without columns gives no place to draw anything.
  if (width == 0) return;
  const int lastPosition = std::min(font.recordCount, font.LastGlyphPosition());
  for (int k = 0; k < lastPosition; ++k) {
    const int cellLeft = (k % kPreviewCellsPerRow) * (width + 1);
    const int cellTop = (k / kPreviewCellsPerRow) * (height + 1);
    // Cells only move right and down from here; one that starts below the strip ends it.
    if (cellTop >= strip.ScaleHeight()) break;
    if (cellLeft >= strip.ScaleWidth()) continue;
    const std::string_view bits = font.glyphs[static_cast<std::size_t>(k) + 1].bits;
    for (std::size_t i = 0; i < bits.size(); ++i) {
      if (bits[i] != '1') continue;
      const int column = static_cast<int>(i % static_cast<std::size_t>(width));
      const auto row = static_cast<std::int64_t>(i / static_cast<std::size_t>(width));
      const std::int64_t y = row + cellTop;
      if (y >= strip.ScaleHeight()) break;
      strip.SetPixel(column + cellLeft, static_cast<int>(y), kPreviewInk);
    }
  }
}

}  // namespace vireon
