#pragma once

#include <QImage>
#include <QWidget>

#include <memory>

#include "font/nftr_decoder.h"
#include "font/nftr_font.h"
#include "platform/picture_surface.h"

namespace vireon {

// The strip under the screenshot that shows every glyph of the font, 70 to a row, white
// on black, one blank pixel between cells. It is as large as the glyphs need (at least
// 520 x 112) and sits in a scroll area, so no glyph is cut off at its right or bottom
// edge. A font the format-true decoder read is drawn from its real cells (descenders
// included) with 2- and 4-bit pixels in their shades of grey; otherwise the classic
// reader's patterns are drawn as they always were (DrawFontPreview).
//
// The strip stops at kMostPixels, leaving out the rows of glyphs beyond, so no font can
// make it grow without limit. A decoded font's cells are drawn as they come into view,
// from the font itself: a font of tens of thousands of glyphs shows at once, and the strip
// holds no picture of it. The classic patterns are drawn once, a byte per pixel.
class FontStrip : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinimumWidth = 520;
  static constexpr int kMinimumHeight = 112;
  static constexpr int kCellsPerRow = 70;
  static constexpr qsizetype kMostPixels = qsizetype{64} << 20;

  explicit FontStrip(QWidget* parent = nullptr);

  // Draws `classic`'s glyphs, or `decoded`'s when given (kept until the next font).
  void ShowFont(const NftrFont& classic, std::shared_ptr<const DecodedFont> decoded);

  int ScaleWidth() const { return size_.width(); }
  int ScaleHeight() const { return size_.height(); }
  // The colour shown at (x, y); kOutside outside the strip.
  Color ReadPixel(int x, int y) const;

  QSize sizeHint() const override { return size_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Resize(int width, int height);
  // The grey a decoded font's strip shows at (x, y), inside the strip.
  int DecodedGrey(int x, int y) const;

  QSize size_;
  // The classic patterns; empty while a decoded font is shown.
  QImage image_;
  std::shared_ptr<const DecodedFont> decoded_;
  int decodedShown_ = 0;  // glyphs of decoded_ within the strip
  int darkest_ = 1;       // the pixel value drawn white
};

}  // namespace vireon
