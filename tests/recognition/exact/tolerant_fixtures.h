#pragma once

#include <string>
#include <string_view>

#include "font/nftr_decoder.h"
#include "platform/picture_surface.h"

namespace vireon::testing {

// The kinds of damage a screenshot takes between an emulator and a user.
enum class Damage {
  Smooth1_5,      // bilinear 1.5x
  Smooth2,        // bilinear 2x
  Smooth2_5,      // bilinear 2.5x
  Smooth3,        // bilinear 3x
  SmoothToFit,    // bilinear from 256 pixels wide to a 600-pixel window
  Jpeg75,         // JPEG quality 75 at 1x
  Jpeg90,         // JPEG quality 90 at 1x
  Nearest2Jpeg90, // pixel-doubled, then JPEG quality 90
  SmoothShadow,   // light text with a drop shadow, bilinear 2x
  NearestOddJpeg, // nearest-neighbour 2.04x, then JPEG quality 70
  OutlinedBicubic,// red text in a black outline, bicubic 2.05x
  OutlinedOnGrey, // white text in a black outline on a mid-grey box, bilinear 2x
};

// Fonts made from GNU Unifont for the degraded readings:
//   Latin      proportional 1-bit Latin
//   Shaded     2-bit monospaced Latin with shade pixels right of and below the ink
//   Japanese   16 x 16 cells: ASCII, kana, CJK punctuation and a few hundred kanji
enum class ScriptFont { Latin, Shaded, Japanese };

std::string DamageName(Damage damage);
// The enlargement from the game's screen to the damaged picture.
double EnlargementOf(Damage damage);
std::string ScriptFontName(ScriptFont font);

DecodedFont MakeScriptFont(ScriptFont font);

struct DamagedScreen {
  Picture picture;
  std::u16string expected;  // the text drawn, lines ended by "\r\n"
};

// A 256-pixel-wide screen of text in `font`, drawn as a game draws it, then damaged.
DamagedScreen MakeDamagedScreen(const DecodedFont& font, ScriptFont kind, Damage damage);

// Both screens of a handheld (256 x 384), damaged: a status line at the top right of the
// upper screen and the text of MakeDamagedScreen in a box on the lower one, with nothing
// selected. `expected` holds the two texts, the status line first.
DamagedScreen MakeDamagedWholeScreen(const DecodedFont& font, ScriptFont kind, Damage damage);

// Edit distance between the reading and the truth, per character of the truth.
double CharacterErrorRate(std::u16string_view reading, std::u16string_view truth);

}  // namespace vireon::testing
