#pragma once

#include <optional>
#include <vector>

#include "font/nftr_decoder.h"
#include "platform/picture_surface.h"
#include "platform/pixel_rect.h"
#include "tests/support/scale_picture.h"

namespace vireon::testing {

// Pictures as players take them of a handheld game on a computer: both screens drawn by
// an emulator in its window (title bar, menus, status bar), the window on a desktop or
// captured alone.

// How the emulator places the two screens, as seen in the picture.
enum class ScreenLayout { Stacked, SideBySide };
// A quarter turn of each screen, as emulators rotate games that are held sideways.
enum class QuarterTurn { None, Clockwise, CounterClockwise };
// What lies around the window.
enum class Wallpaper { Gradient, Photo, Plain };

struct EmulatorLook {
  ScreenLayout layout = ScreenLayout::Stacked;
  int gap = 0;  // picture pixels between the screens
  double scale = 2.0;
  ScaleKernel kernel = ScaleKernel::Nearest;
  QuarterTurn turn = QuarterTurn::None;
  // The whole desktop of this size, or only the window when nothing.
  std::optional<int> desktopWidth = 1920;
  int desktopHeight = 1080;
  Wallpaper wallpaper = Wallpaper::Gradient;
  // A second window of another program, with text of its own, beside the emulator.
  bool otherWindow = false;
  // Text on the wallpaper in a heavier font than the game's.
  bool wallpaperText = false;
  unsigned seed = 1;  // where the window stands, the photo's colours
};

struct DesktopShot {
  Picture picture;
  // The screens' boxes in the picture (edges included), in reading order: the upper one
  // first, the left one first when side by side.
  std::vector<PixelRect> screens;
};

// Draws the two screens (256 x 192 each, `first` upper or left) as the look says. `font`
// draws the other program's and the wallpaper's text, made heavier than the game's.
DesktopShot DrawDesktop(const Picture& first, const Picture& second, const EmulatorLook& look, const DecodedFont& font);

// The picture turned a quarter turn.
Picture Turn(const Picture& picture, QuarterTurn turn);

}  // namespace vireon::testing
