#pragma once

#include <vector>

#include "recognition/exact/exact_blocks.h"
#include "recognition/exact/exact_screen_finder.h"

namespace vireon::exact {

// One handheld screen found in a picture and what was read on it.
struct PictureScreen {
  PixelRect box;  // in picture pixels, edges included
  double scale = 1.0;
  ScreenTurn turn = ScreenTurn::None;
  // Its blocks in the reading's list: `blockCount` from `firstBlock` on.
  std::size_t firstBlock = 0;
  std::size_t blockCount = 0;
};

struct PictureReading {
  // Every block, screen after screen, each screen's top to bottom then left to right as the
  // game shows them; boxes, characters and ink in picture pixels. Text as ExactScreen's.
  ExactScreen reading;
  // The screens found, in reading order; none when the picture holds no screen and was
  // read whole.
  std::vector<PictureScreen> screens;
};

// Reads a whole picture as a user takes it: finds the handheld screens in it (FindScreens)
// and reads each as a whole screen, upright (a quarter-turned screen is read both ways and
// the way whose glyphs explain more ink is kept), leaving out everything around them: the
// emulator's window, the desktop, other programs. A smoothed screen is read from the
// game's pixels given back (RestoreSmoothedScreen), or else on the pixel grid its box
// gives; its blocks are given in picture pixels all the same. A picture with no screen in
// it is read whole (ReadScreen). Each screen is read within the budget of its own area
// (options.limits, when given, for each).
PictureReading ReadPicture(const ExactFontIndex& font, const Picture& picture, const ExactOptions& options = {});

// The picture turned a quarter turn the given way.
Picture TurnPicture(const Picture& picture, ScreenTurn turn);

}  // namespace vireon::exact
