#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vireon {

// Colours are signed 32-bit values packed as 0x00BBGGRR (red in the low byte).
using Color = std::int32_t;

// A point outside a surface reads as this value.
inline constexpr Color kOutside = -1;

// Packs 8-bit channels into the 0x00BBGGRR form.
constexpr Color PackColor(int red, int green, int blue) {
  return static_cast<Color>((blue & 0xFF) << 16 | (green & 0xFF) << 8 | (red & 0xFF));
}

// A picture: pixels in the packed colour form, row by row from the top.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Color> pixels;

  Picture() = default;
  Picture(int w, int h, Color fill = 0)
      : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), fill) {}

  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  Color At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
  void Set(int x, int y, Color c) { pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] = c; }
};

// What the system needs of a picture area: a fixed interior of ScaleWidth x ScaleHeight
// pixels that shows a background colour, optionally a picture from its top-left corner at
// one pixel per pixel, and above that a drawing layer that keeps what was drawn until
// the next Clear. Lines shown above a surface are never part of its pixels.
class PictureSurface {
 public:
  virtual ~PictureSurface() = default;

  virtual int ScaleWidth() const = 0;
  virtual int ScaleHeight() const = 0;

  // The colour shown at (x, y): the drawing layer where something was drawn since the
  // last clear, else the picture, else the background; kOutside outside the area.
  virtual Color ReadPixel(int x, int y) const = 0;

  // Reads `out.size()` pixels of row y starting at column x, with the same rules as
  // ReadPixel. Lets the engine read a whole span without a virtual call per pixel.
  virtual void ReadSpan(int x, int y, std::span<Color> out) const;

  // Draws into the drawing layer; a point outside the area changes nothing.
  virtual void SetPixel(int x, int y, Color color) = 0;

  // Empties the drawing layer; the picture stays.
  virtual void Clear() = 0;

  // Shows `picture` (cut to the area) or, with nullopt, only the background colour.
  // The drawing layer is emptied as well.
  virtual void SetPicture(std::optional<Picture> picture) = 0;
  virtual bool HasPicture() const = 0;

  // What the surface currently shows, picture and drawing layer together.
  virtual Picture Image() const = 0;

  // Draws the area (sx, sy, w x h) of `source` at (x, y) into the drawing layer. Source
  // pixels outside the source draw nothing.
  virtual void PaintPicture(const Picture& source, int x, int y, int w, int h, int sx, int sy);
};

}  // namespace vireon
