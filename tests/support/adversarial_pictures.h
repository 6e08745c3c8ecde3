#pragma once

#include <string>
#include <vector>

#include "font/nftr_decoder.h"
#include "platform/picture_surface.h"

namespace vireon::testing {

// Valid pictures that stress a reading's time and memory: the looks emulators give, noise,
// patterns with a period, pictures of very many colours, text as dense as a font allows and
// pictures of extreme shapes. Drawn in code, the same on every run.

// How an enlarged screen shows the LCD's structure: every `factor`-th row (scanlines), or
// every factor-th row and column (grid), darkened by 30 %.
enum class LcdLook { Scanlines, Grid };

// A DS frame of both screens (256 x 384): sky and ground on the top screen with a box of
// two text lines at its foot (game rows 140 to 188), a box of three lines on the bottom
// screen. The text mixes Latin, kana and kanji; characters `font` lacks are left out.
Picture DsScreenshot(const DecodedFont& font);

// `picture` enlarged `factor` times as blocks, with the LCD look drawn over it.
Picture LcdPicture(const Picture& picture, int factor, LcdLook look);

// Every pixel an independent colour from a fixed sequence.
Picture NoisePicture(int width, int height, unsigned seed);

// Squares of `period` pixels in black and white.
Picture CheckerboardPicture(int width, int height, int period);

// Every pixel a colour of its own (as long as the picture has at most 2^24 pixels).
Picture EveryColourPicture(int width, int height);

// Text of `font` as dense as its cells allow, every line full of glyphs taken in turn from
// all the font has, black on white.
Picture DenseTextPicture(const DecodedFont& font, int width, int height);

// A screen capture of a desktop at 8K (7680 x 4320): gradients, window frames and a few
// lines of text in `font`.
Picture DesktopCapture(const DecodedFont& font, int width, int height);

}  // namespace vireon::testing
