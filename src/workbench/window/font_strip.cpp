#include "workbench/window/font_strip.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

#include "font/font_preview.h"

namespace vireon {
namespace {

// The strip's grey image as a surface, for the classic preview's drawing.
class GreySurface final : public PictureSurface {
 public:
  explicit GreySurface(QImage& image) : image_(image) {}
  int ScaleWidth() const override { return image_.width(); }
  int ScaleHeight() const override { return image_.height(); }
  Color ReadPixel(int x, int y) const override {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return kOutside;
    const int grey = image_.constScanLine(y)[x];
    return PackColor(grey, grey, grey);
  }
  void SetPixel(int x, int y, Color color) override {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
    image_.scanLine(y)[x] = static_cast<uchar>(color & 0xFF);
  }
  void Clear() override { image_.fill(0); }
  void SetPicture(std::optional<Picture> /*picture*/) override { Clear(); }
  bool HasPicture() const override { return false; }
  Picture Image() const override {
    Picture picture(image_.width(), image_.height());
    for (int y = 0; y < image_.height(); ++y) {
      for (int x = 0; x < image_.width(); ++x) picture.Set(x, y, ReadPixel(x, y));
    }
    return picture;
  }

 private:
  QImage& image_;
};

// Rows of cells of `cellHeight` (plus the blank row) that fit the pixel budget.
int RowsWithin(int width, int cellHeight, int rows) {
  const qsizetype rowPixels = static_cast<qsizetype>(width) * (cellHeight + 1);
  return static_cast<int>(std::min<qsizetype>(rows, FontStrip::kMostPixels / std::max<qsizetype>(rowPixels, 1)));
}

}  // namespace

FontStrip::FontStrip(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  Resize(kMinimumWidth, kMinimumHeight);
}

void FontStrip::Resize(int width, int height) {
  image_ = QImage(std::max(width, kMinimumWidth), std::max(height, kMinimumHeight), QImage::Format_Grayscale8);
  image_.fill(0);
  resize(image_.size());
  updateGeometry();
  update();
}

void FontStrip::ShowFont(const NftrFont& classic, const DecodedFont* decoded) {
  if (decoded != nullptr && decoded->cellWidth > 0 && decoded->cellHeight > 0) {
    DrawDecoded(*decoded);
    return;
  }
  const int count = std::max(0, std::min(classic.recordCount, classic.LastGlyphPosition()));
  const int width = classic.cellWidth;
  const int height = classic.cellHeight;
  const int rows = (count + kCellsPerRow - 1) / kCellsPerRow;
  const int stripWidth = std::min(count, kCellsPerRow) * (width + 1);
  Resize(stripWidth, RowsWithin(std::max(stripWidth, kMinimumWidth), height, rows) * (height + 1));
  GreySurface surface(image_);
  DrawFontPreview(classic, surface);
}

void FontStrip::DrawDecoded(const DecodedFont& font) {
  const int width = font.cellWidth;
  const int height = font.cellHeight;
  const int count = static_cast<int>(font.glyphs.size());
  const int stripWidth = std::min(count, kCellsPerRow) * (width + 1);
  const int rows = RowsWithin(std::max(stripWidth, kMinimumWidth), height, (count + kCellsPerRow - 1) / kCellsPerRow);
  Resize(stripWidth, rows * (height + 1));
  const int darkest = std::max(1, (1 << std::clamp(font.bitsPerPixel, 1, 8)) - 1);
  for (int k = 0; k < std::min(count, rows * kCellsPerRow); ++k) {
    const int left = (k % kCellsPerRow) * (width + 1);
    const int top = (k / kCellsPerRow) * (height + 1);
    for (int y = 0; y < height; ++y) {
      uchar* line = image_.scanLine(top + y);
      for (int x = 0; x < width; ++x) {
        const int value = font.PixelAt(static_cast<std::size_t>(k), x, y);
        // Higher values are the ink's fuller shades; the strip shows them as greys.
        line[left + x] = static_cast<uchar>(value * 255 / darkest);
      }
    }
  }
}

Color FontStrip::ReadPixel(int x, int y) const { return GreySurface(const_cast<QImage&>(image_)).ReadPixel(x, y); }

void FontStrip::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), Qt::black);
  painter.drawImage(event->rect().topLeft(), image_, event->rect());
}

}  // namespace vireon
