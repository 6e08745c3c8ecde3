#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/picture_surface.h"

namespace vireon {

// An in-memory picture area. The window's picture widgets keep one of these as their
// pixel store, and the engine, the command-line tool and the tests use it directly.
class MemorySurface final : public PictureSurface {
 public:
  MemorySurface(int width, int height, Color background);

  int ScaleWidth() const override { return width_; }
  int ScaleHeight() const override { return height_; }
  Color Background() const { return background_; }

  Color ReadPixel(int x, int y) const override;
  void ReadSpan(int x, int y, std::span<Color> out) const override;
  void SetPixel(int x, int y, Color color) override;
  void Clear() override;
  void SetPicture(std::optional<Picture> picture) override;
  bool HasPicture() const override { return picture_.has_value(); }
  const std::optional<Picture>& CurrentPicture() const { return picture_; }
  Picture Image() const override;

  // Pixels set in the drawing layer since the last clear.
  std::size_t MarkedCount() const { return markedCount_; }
  bool IsMarked(int x, int y) const;

  // Bumped on every change of what the surface shows, so a widget knows when to repaint.
  std::uint64_t Revision() const { return revision_; }

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x);
  }

  int width_;
  int height_;
  Color background_;
  std::optional<Picture> picture_;
  // What the area shows without the drawing layer: picture cut to the area over the background.
  std::vector<Color> base_;
  std::vector<Color> layer_;
  std::vector<std::uint8_t> drawn_;
  std::size_t markedCount_ = 0;
  std::uint64_t revision_ = 0;
};

}  // namespace vireon
