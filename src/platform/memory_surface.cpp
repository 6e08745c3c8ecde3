#include "platform/memory_surface.h"

#include <algorithm>
#include <limits>

namespace vireon {

void PictureSurface::ReadSpan(int x, int y, std::span<Color> out) const {
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::int64_t column = std::int64_t{x} + static_cast<std::int64_t>(i);
    out[i] = column > std::numeric_limits<int>::max() ? kOutside : ReadPixel(static_cast<int>(column), y);
  }
}

void PictureSurface::PaintPicture(const Picture& source, int x, int y, int w, int h, int sx, int sy) {
  for (int row = 0; row < h; ++row) {
    for (int column = 0; column < w; ++column) {
      if (source.Contains(sx + column, sy + row)) SetPixel(x + column, y + row, source.At(sx + column, sy + row));
    }
  }
}

MemorySurface::MemorySurface(int width, int height, Color background)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      background_(background),
      base_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), background),
      layer_(base_.size(), 0),
      drawn_(base_.size(), 0) {}

Color MemorySurface::ReadPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kOutside;
  const std::size_t i = Index(x, y);
  return drawn_[i] ? layer_[i] : base_[i];
}

void MemorySurface::ReadSpan(int x, int y, std::span<Color> out) const {
  const int count = static_cast<int>(out.size());
  if (y < 0 || y >= height_) {
    std::fill(out.begin(), out.end(), kOutside);
    return;
  }
  for (int i = 0; i < count; ++i) {
    const std::int64_t column = std::int64_t{x} + i;
    if (column < 0 || column >= width_) {
      out[static_cast<std::size_t>(i)] = kOutside;
      continue;
    }
    const std::size_t index = Index(static_cast<int>(column), y);
    out[static_cast<std::size_t>(i)] = drawn_[index] ? layer_[index] : base_[index];
  }
}

void MemorySurface::SetPixel(int x, int y, Color color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const std::size_t i = Index(x, y);
  if (!drawn_[i]) {
    drawn_[i] = 1;
    ++markedCount_;
  }
  layer_[i] = color;
  ++revision_;
}

bool MemorySurface::IsMarked(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  return drawn_[Index(x, y)] != 0;
}

void MemorySurface::Clear() {
  if (markedCount_ != 0) {
    std::fill(drawn_.begin(), drawn_.end(), 0);
    markedCount_ = 0;
  }
  ++revision_;
}

void MemorySurface::SetPicture(std::optional<Picture> picture) {
  picture_ = std::move(picture);
  std::fill(base_.begin(), base_.end(), background_);
  if (picture_) {
    // A picture whose pixel list is shorter than its size claims shows only the rows it holds.
    const int w = std::min(width_, picture_->width);
    const std::size_t heldRows =
        picture_->width > 0 ? picture_->pixels.size() / static_cast<std::size_t>(picture_->width) : 0;
    const int claimedRows = std::clamp(picture_->height, 0, height_);
    const int h = static_cast<int>(std::min(static_cast<std::size_t>(claimedRows), heldRows));
    for (int y = 0; y < h; ++y) {
      std::copy_n(picture_->pixels.begin() + static_cast<std::ptrdiff_t>(y) * picture_->width, w,
                  base_.begin() + static_cast<std::ptrdiff_t>(Index(0, y)));
    }
  }
  Clear();
}

Picture MemorySurface::Image() const {
  Picture image(width_, height_);
  for (std::size_t i = 0; i < base_.size(); ++i) image.pixels[i] = drawn_[i] ? layer_[i] : base_[i];
  return image;
}

}  // namespace vireon
