#include "tests/support/accuracy/desktop_scenes.h"

#include <algorithm>

#include "tests/support/draw_scene.h"
#include "tests/support/render_text.h"

namespace vireon::testing {
namespace {

constexpr int kTitleBar = 30;
constexpr int kMenuBar = 22;
constexpr int kStatusBar = 22;
constexpr int kBorder = 4;
constexpr int kClientMargin = 12;

void Fill(Picture& picture, const PixelRect& box, Color color) {
  for (int y = std::max(0, box.top); y <= std::min(picture.height - 1, box.bottom); ++y) {
    for (int x = std::max(0, box.left); x <= std::min(picture.width - 1, box.right); ++x) picture.Set(x, y, color);
  }
}

void Paste(Picture& picture, const Picture& part, int left, int top) {
  for (int y = 0; y < part.height; ++y) {
    for (int x = 0; x < part.width; ++x) {
      if (picture.Contains(left + x, top + y)) picture.Set(left + x, top + y, part.At(x, y));
    }
  }
}

// Text in a heavier face than the game's: each stroke one pixel wider, so that no glyph of
// the game's font draws it.
void HeavyText(Picture& picture, const DecodedFont& font, std::u16string_view text, int x, int y, Color ink) {
  TextStyle style;
  style.shades.assign(static_cast<std::size_t>(1 << font.bitsPerPixel), ink);
  style.shades[0] = 0;
  style.spacing = 2;
  RenderText(picture, font, text, x, y, style);
  RenderText(picture, font, text, x + 1, y, style);
}

void DrawWallpaper(Picture& picture, const EmulatorLook& look) {
  switch (look.wallpaper) {
    case Wallpaper::Gradient: FillDiagonalGradient(picture, PackColor(30, 60, 120), PackColor(160, 80, 140)); break;
    case Wallpaper::Plain: Fill(picture, {0, 0, picture.width - 1, picture.height - 1}, PackColor(40, 110, 110)); break;
    case Wallpaper::Photo:
      FillVerticalGradient(picture, PackColor(120, 170, 230), PackColor(240, 200, 150));
      DrawGround(picture, {0, picture.height * 2 / 3, picture.width, picture.height - picture.height * 2 / 3}, look.seed);
      break;
  }
  // Icons down the left side, with their names.
  for (int n = 0; n < 4; ++n) {
    const int top = 20 + n * 90;
    Fill(picture, {24, top, 71, top + 47}, PackColor(200 - 30 * n, 120 + 20 * n, 60 + 40 * n));
    Fill(picture, {32, top + 8, 63, top + 39}, PackColor(250, 250, 250));
  }
  // A taskbar along the bottom.
  Fill(picture, {0, picture.height - 40, picture.width - 1, picture.height - 1}, PackColor(32, 32, 40));
  Fill(picture, {8, picture.height - 34, 40, picture.height - 6}, PackColor(60, 130, 220));
}

// The window's frame, title bar, menu bar and status bar around a client area of
// `client` (its box in the picture); returns nothing.
void DrawWindowFrame(Picture& picture, const PixelRect& client, const DecodedFont& font, Color title) {
  const PixelRect frame{client.left - kBorder, client.top - kMenuBar - kTitleBar, client.right + kBorder, client.bottom + kStatusBar + kBorder};
  Fill(picture, frame, PackColor(210, 210, 214));
  Fill(picture, {frame.left, frame.top, frame.right, frame.top + kTitleBar - 1}, title);
  HeavyText(picture, font, u"Emulator - game.nds", frame.left + 10, frame.top + 7, PackColor(255, 255, 255));
  for (int n = 0; n < 3; ++n) Fill(picture, {frame.right - 26 - 28 * n, frame.top + 8, frame.right - 12 - 28 * n, frame.top + 21}, PackColor(240, 240, 240));
  HeavyText(picture, font, u"File  View  Config", frame.left + 8, client.top - kMenuBar + 3, PackColor(20, 20, 20));
  HeavyText(picture, font, u"60 fps", frame.left + 8, client.bottom + 4, PackColor(20, 20, 20));
}

}  // namespace

Picture Turn(const Picture& picture, QuarterTurn turn) {
  if (turn == QuarterTurn::None) return picture;
  Picture turned(picture.height, picture.width);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (turn == QuarterTurn::Clockwise) {
        turned.Set(picture.height - 1 - y, x, picture.At(x, y));
      } else {
        turned.Set(y, picture.width - 1 - x, picture.At(x, y));
      }
    }
  }
  return turned;
}

DesktopShot DrawDesktop(const Picture& first, const Picture& second, const EmulatorLook& look, const DecodedFont& font) {
  const Picture one = ScalePicture(Turn(first, look.turn), look.scale, look.kernel);
  const Picture two = ScalePicture(Turn(second, look.turn), look.scale, look.kernel);
  const bool stacked = look.layout == ScreenLayout::Stacked;
  const int screensWidth = stacked ? one.width : one.width + look.gap + two.width;
  const int screensHeight = stacked ? one.height + look.gap + two.height : one.height;
  const int clientWidth = screensWidth + 2 * kClientMargin, clientHeight = screensHeight + 2 * kClientMargin;
  const int windowWidth = clientWidth + 2 * kBorder;
  const int windowHeight = clientHeight + kTitleBar + kMenuBar + kStatusBar + kBorder;

  DesktopShot shot;
  int windowLeft = 0, windowTop = 0;
  if (look.desktopWidth) {
    shot.picture = Picture(*look.desktopWidth, look.desktopHeight);
    DrawWallpaper(shot.picture, look);
    const int roomX = std::max(1, shot.picture.width - windowWidth - 100), roomY = std::max(1, shot.picture.height - windowHeight - 40);
    windowLeft = std::min(100 + static_cast<int>(look.seed * 7919 % static_cast<unsigned>(roomX)), std::max(0, shot.picture.width - windowWidth));
    windowTop = static_cast<int>(look.seed * 104729 % static_cast<unsigned>(roomY));
    if (look.wallpaperText) HeavyText(shot.picture, font, u"Welcome home\nRecycle bin", 90, shot.picture.height - 120, PackColor(250, 250, 250));
    if (look.otherWindow) {
      // A text editor beside the emulator, overlapping nothing of it.
      const int left = windowLeft + windowWidth + 40 <= shot.picture.width - 420 ? windowLeft + windowWidth + 40 : 90;
      const int top = left == 90 ? std::min(shot.picture.height - 260, windowTop + windowHeight + 20) : 60;
      if (top >= 0 && (left != 90 || top > windowTop + windowHeight)) {
        Fill(shot.picture, {left, top, left + 400, top + 220}, PackColor(250, 250, 250));
        Fill(shot.picture, {left, top, left + 400, top + 28}, PackColor(70, 90, 160));
        HeavyText(shot.picture, font, u"notes.txt", left + 8, top + 6, PackColor(255, 255, 255));
        HeavyText(shot.picture, font, u"Level 12: the old well\nKey is under the bridge", left + 10, top + 40, PackColor(10, 10, 10));
      }
    }
  } else {
    shot.picture = Picture(windowWidth, windowHeight);
  }
  const PixelRect client{windowLeft + kBorder, windowTop + kTitleBar + kMenuBar, windowLeft + kBorder + clientWidth - 1,
                         windowTop + kTitleBar + kMenuBar + clientHeight - 1};
  DrawWindowFrame(shot.picture, client, font, PackColor(40, 70 + static_cast<int>(look.seed % 5) * 20, 140));
  Fill(shot.picture, client, PackColor(0, 0, 0));
  const int left = client.left + kClientMargin, top = client.top + kClientMargin;
  Paste(shot.picture, one, left, top);
  const int secondLeft = stacked ? left : left + one.width + look.gap, secondTop = stacked ? top + one.height + look.gap : top;
  Paste(shot.picture, two, secondLeft, secondTop);
  shot.screens.push_back(PixelRect::Sized(left, top, one.width, one.height));
  shot.screens.push_back(PixelRect::Sized(secondLeft, secondTop, two.width, two.height));
  return shot;
}

}  // namespace vireon::testing
