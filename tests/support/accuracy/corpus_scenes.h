#pragma once

#include <string>
#include <vector>

#include "recognition/exact/exact_grid.h"
#include "tests/support/accuracy/corpus_fonts.h"
#include "tests/support/accuracy/corpus_random.h"
#include "tests/support/accuracy/corpus_texts.h"

namespace vireon::testing {

// What lies behind the text.
enum class Backdrop { FlatBox, GradientBox, DoubleLineBox, TranslucentBox, OverScenery };
// How the letters are drawn.
enum class InkEffect { Plain, DropShadow, Outline };

// One DS screen (256 x 192) with text on it, and the selection a user would drag over the
// text: its cells with a loose margin of 0 to 3 pixels.
struct CorpusScene {
  Picture screen;
  exact::PixelRect selection;
  std::vector<std::u16string> lines;
  Backdrop backdrop = Backdrop::FlatBox;
  InkEffect effect = InkEffect::Plain;
};

inline constexpr int kScreenWidth = 256;
inline constexpr int kScreenHeight = 192;

// Draws scenery (sky and ground, stone tiles or a gradient), then the text in a box or
// over the scenery, in colours picked from game-like pairs. Text over scenery is always
// outlined or shadowed, as games draw it to stay legible.
CorpusScene DrawCorpusScene(CorpusRandom& random, const CorpusFont& font, TextScript script);

}  // namespace vireon::testing
