#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "recognition/classic/glyph_matcher.h"
#include "font/nftr_font.h"

namespace vireon {

// The four settings that steer segmentation. The reversed colour check is not kept
// here: it is the check mark of the "Reversed Color Check" menu item, and the run is
// told it explicitly.
struct RecognitionSettings {
  std::int16_t thickness = -2;   // minus the number of blank columns that separate characters, -1..-5
  std::int32_t colorGap = 0;     // 0, 500000, 1000000 or 1500000
  std::int32_t colorCount = 0;   // 0..9, meaning 1..10 ink colours
};

// One record of segmentation: a character box, or a line break (all four coordinates -1).
struct CharBox {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  std::int32_t color = 0;

  static constexpr CharBox LineBreak() { return CharBox{-1, -1, -1, -1, 0}; }
  bool IsLineBreak() const { return left == -1 && top == -1 && right == -1 && bottom == -1; }
  friend bool operator==(const CharBox&, const CharBox&) = default;
};

class RunMemo;

// The main window's state for the life of the program.
struct SessionState {
  // Replaces the font and builds its glyph index. Code that assigns `font` directly leaves
  // `matcher` empty, and runs then try every glyph in turn.
  void SetFont(NftrFont loaded) {
    loaded.hitBlock = font.hitBlock;  // the last hit's block outlives a font change
    font = std::move(loaded);
    matcher = std::make_shared<IndexedGlyphMatcher>(font);
    ++fontGeneration;
  }

  NftrFont font;
  std::shared_ptr<const GlyphMatcher> matcher;  // built for `font` by SetFont
  std::uint64_t fontGeneration = 0;
  RecognitionSettings settings;
  std::vector<CharBox> charBoxes{1};  // position 0 is a placeholder of zeros
  float lastCornerX = 0;              // the point given to the last run that got past its font check
  float lastCornerY = 0;

  // While set, runs on an unchanged picture, font and rectangle reuse earlier work (the
  // settings search sets it for its duration).
  RunMemo* memo = nullptr;
};

}  // namespace vireon
