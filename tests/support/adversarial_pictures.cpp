#include "tests/support/adversarial_pictures.h"

#include <algorithm>
#include <cstdint>

#include "tests/support/draw_scene.h"
#include "tests/support/render_text.h"

namespace vireon::testing {
namespace {

constexpr int kScreenWidth = 256;
constexpr int kScreenHeight = 192;
constexpr Color kWhite = PackColor(248, 248, 248);
constexpr Color kBlack = PackColor(0, 0, 0);

Color Darker(Color color) {
  const auto channel = [&](int shift) { return ((color >> shift) & 0xFF) * 7 / 10; };
  return PackColor(channel(0), channel(8), channel(16));
}

TextStyle WhiteText() {
  TextStyle style;
  style.shades = {0, kWhite};
  style.lineFeed = 18;
  return style;
}

}  // namespace

Picture DsScreenshot(const DecodedFont& font) {
  Picture frame(kScreenWidth, 2 * kScreenHeight);
  DrawSky(frame, {0, 0, kScreenWidth, 120});
  DrawGround(frame, {0, 120, kScreenWidth, kScreenHeight - 120}, 5);
  DrawSprite(frame, {120, 96, 16, 24}, PackColor(200, 64, 48));
  DrawBox(frame, {8, 140, 240, 48}, FrameStyle::Flat, BoxColors{});
  RenderText(frame, font, u"\u3088\u3046\u3053\u305D\u3001\u7ADC\u306E\u6751\u3078\u3002\nWelcome to the village!", 14, 145, WhiteText());
  DrawTiles(frame, {0, kScreenHeight, kScreenWidth, kScreenHeight});
  DrawBox(frame, {4, kScreenHeight + 120, 248, 68}, FrameStyle::Gradient, BoxColors{});
  RenderText(frame, font, u"HP 42/50  MP 17/30\nGold 1280 G\n\u5B9D\u7BB1\u3092\u958B\u3051\u305F\uFF01", 12, kScreenHeight + 125,
             WhiteText());
  return frame;
}

Picture LcdPicture(const Picture& picture, int factor, LcdLook look) {
  Picture large = Enlarge(picture, factor);
  for (int y = 0; y < large.height; ++y) {
    for (int x = 0; x < large.width; ++x) {
      const bool line = y % factor == factor - 1 || (look == LcdLook::Grid && x % factor == factor - 1);
      if (line) large.Set(x, y, Darker(large.At(x, y)));
    }
  }
  return large;
}

Picture NoisePicture(int width, int height, unsigned seed) {
  Picture picture(width, height);
  std::uint32_t state = seed * 2654435761u + 1;
  for (Color& pixel : picture.pixels) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    pixel = static_cast<Color>(state & 0xFFFFFF);
  }
  return picture;
}

Picture CheckerboardPicture(int width, int height, int period) {
  Picture picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) picture.Set(x, y, (x / period + y / period) % 2 == 0 ? kBlack : kWhite);
  }
  return picture;
}

Picture EveryColourPicture(int width, int height) {
  Picture picture(width, height);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = static_cast<Color>(i & 0xFFFFFF);
  return picture;
}

Picture DenseTextPicture(const DecodedFont& font, int width, int height) {
  Picture picture(width, height, kWhite);
  if (font.glyphs.empty() || font.cellHeight <= 0) return picture;
  // Every glyph in turn, each at the pen, the pen moving by the glyph's advance.
  std::size_t next = 0;
  for (int y = 0; y + font.cellHeight <= height; y += font.cellHeight) {
    for (int pen = 0; pen < width;) {
      const std::size_t glyph = next++ % font.glyphs.size();
      for (int gy = 0; gy < font.cellHeight; ++gy) {
        for (int gx = 0; gx < font.cellWidth; ++gx) {
          if (font.PixelAt(glyph, gx, gy) != 0 && picture.Contains(pen + gx, y + gy)) picture.Set(pen + gx, y + gy, kBlack);
        }
      }
      pen += std::max(1, font.glyphs[glyph].metrics.advance);
    }
  }
  return picture;
}

Picture DesktopCapture(const DecodedFont& font, int width, int height) {
  Picture capture(width, height);
  FillDiagonalGradient(capture, PackColor(16, 48, 96), PackColor(96, 160, 208));
  TextStyle style;
  style.shades = {0, kBlack};
  for (int window = 0; window < 6; ++window) {
    const Area area{200 + window * 1150, 300 + window * 600, 1000, 500};
    DrawBox(capture, area, FrameStyle::Flat, BoxColors{kWhite, kWhite, PackColor(64, 64, 64)});
    RenderText(capture, font, u"File  Edit  View  Help\nThe quick brown fox jumps over the lazy dog.\n\u65E5\u672C\u8A9E\u306E\u6587\u5B57",
               area.x + 10, area.y + 10, style);
  }
  return capture;
}

}  // namespace vireon::testing
