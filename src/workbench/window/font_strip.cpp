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
  size_ = QSize(std::max(width, kMinimumWidth), std::max(height, kMinimumHeight));
  resize(size_);
  updateGeometry();
  update();
}

void FontStrip::ShowFont(const NftrFont& classic, std::shared_ptr<const DecodedFont> decoded) {
  if (decoded != nullptr && decoded->cellWidth > 0 && decoded->cellHeight > 0) {
    const int width = decoded->cellWidth;
    const int height = decoded->cellHeight;
    const int count = static_cast<int>(decoded->glyphs.size());
    const int stripWidth = std::min(count, kCellsPerRow) * (width + 1);
    const int rows = RowsWithin(std::max(stripWidth, kMinimumWidth), height, (count + kCellsPerRow - 1) / kCellsPerRow);
    image_ = QImage();
    decodedShown_ = std::min(count, rows * kCellsPerRow);
    darkest_ = std::max(1, (1 << std::clamp(decoded->bitsPerPixel, 1, 8)) - 1);
    decoded_ = std::move(decoded);
    Resize(stripWidth, rows * (height + 1));
    return;
  }
  decoded_.reset();
  const int count = std::max(0, std::min(classic.recordCount, classic.LastGlyphPosition()));
  const int width = classic.cellWidth;
  const int height = classic.cellHeight;
  const int rows = (count + kCellsPerRow - 1) / kCellsPerRow;
  const int stripWidth = std::min(count, kCellsPerRow) * (width + 1);
  Resize(stripWidth, RowsWithin(std::max(stripWidth, kMinimumWidth), height, rows) * (height + 1));
  image_ = QImage(size_, QImage::Format_Grayscale8);
  image_.fill(0);
  GreySurface surface(image_);
  DrawFontPreview(classic, surface);
}

int FontStrip::DecodedGrey(int x, int y) const {
  const int width = decoded_->cellWidth;
  const int height = decoded_->cellHeight;
  const int column = x / (width + 1), cellX = x % (width + 1);
  const int row = y / (height + 1), cellY = y % (height + 1);
  // One blank pixel between cells; the strip's minimum width may reach past its last column.
  if (cellX == width || cellY == height || column >= kCellsPerRow) return 0;
  const int glyph = row * kCellsPerRow + column;
  if (glyph >= decodedShown_) return 0;
  // Higher values are the ink's fuller shades; the strip shows them as greys.
  return decoded_->PixelAt(static_cast<std::size_t>(glyph), cellX, cellY) * 255 / darkest_;
}

Color FontStrip::ReadPixel(int x, int y) const {
  if (!decoded_) {
    if (image_.isNull()) return x < 0 || y < 0 || x >= size_.width() || y >= size_.height() ? kOutside : 0;
    return GreySurface(const_cast<QImage&>(image_)).ReadPixel(x, y);
  }
  if (x < 0 || y < 0 || x >= size_.width() || y >= size_.height()) return kOutside;
  const int grey = DecodedGrey(x, y);
  return PackColor(grey, grey, grey);
}

void FontStrip::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), Qt::black);
  if (!decoded_) {
    painter.drawImage(event->rect().topLeft(), image_, event->rect());
    return;
  }
  // Only the part in view is drawn, each time it is shown.
  const QRect area = event->rect() & QRect(QPoint(0, 0), size_);
  if (area.isEmpty()) return;
  QImage part(area.size(), QImage::Format_Grayscale8);
  for (int y = 0; y < area.height(); ++y) {
    uchar* line = part.scanLine(y);
    for (int x = 0; x < area.width(); ++x) line[x] = static_cast<uchar>(DecodedGrey(area.left() + x, area.top() + y));
  }
  painter.drawImage(area.topLeft(), part);
}

}  // namespace vireon
