#pragma once

#include <QImage>
#include <QWidget>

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
// The strip keeps one byte per pixel and stops at kMostPixels, leaving out the rows of
// glyphs beyond, so no font can make it grow without limit.
class FontStrip : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinimumWidth = 520;
  static constexpr int kMinimumHeight = 112;
  static constexpr int kCellsPerRow = 70;
  static constexpr qsizetype kMostPixels = qsizetype{64} << 20;

  explicit FontStrip(QWidget* parent = nullptr);

  // Draws `classic`'s glyphs, or `decoded`'s when given.
  void ShowFont(const NftrFont& classic, const DecodedFont* decoded);

  int ScaleWidth() const { return image_.width(); }
  int ScaleHeight() const { return image_.height(); }
  // The colour shown at (x, y); kOutside outside the strip.
  Color ReadPixel(int x, int y) const;

  QSize sizeHint() const override { return image_.size(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Resize(int width, int height);
  void DrawDecoded(const DecodedFont& font);

  QImage image_;
};

}  // namespace vireon
