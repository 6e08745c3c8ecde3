#pragma once

#include <vector>

#include "platform/picture_surface.h"
#include "platform/pixel_rect.h"

namespace vireon::exact {

// A handheld screen is 256 x 192 game pixels.
inline constexpr int kGameScreenWidth = 256;
inline constexpr int kGameScreenHeight = 192;

// How a screen is turned in the picture. A quarter turn shows it 192 wide and 256 tall;
// which way it was turned is told by reading it (see ReadScreens).
enum class ScreenTurn { None, Clockwise, CounterClockwise };

struct FoundScreen {
  PixelRect box;  // in picture pixels, edges included
  // Picture pixels per game pixel, which need not be whole.
  double scale = 1.0;
  // Whether the box is turned a quarter (192 x 256 in game pixels); which way is not known
  // from the box alone.
  bool quarterTurned = false;
};

// Finds the rectangles of a picture that are handheld screens: boxes of 4:3 (or 3:4 when
// turned) at any enlargement from 0.9x up, whose four sides are edges against what lies
// around them (an emulator's window, a desktop, the picture's own border), alone, stacked
// or side by side with a gap of any size or none. Two screens touching along a side are
// found as one box of 4:6 or 8:3 (3:8 or 6:4 turned) and given as two. In reading order:
// the upper screen first, the left one first when side by side. Nothing when the picture
// holds no such box: it is then read as it is. A picture exactly the size of one or two
// screens at 1x is taken as those screens without a search.
// Time and memory in proportion to the picture's area (8 bytes a pixel), with a bounded
// number of edge runs (1,000) and so of boxes weighed; pictures beyond an 8K capture's
// area are not searched.
std::vector<FoundScreen> FindScreens(const Picture& picture);

}  // namespace vireon::exact
