#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "recognition/classic/classic_settings.h"
#include "recognition/classic/glyph_matcher.h"
#include "font/nftr_font.h"

namespace vireon {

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
class SessionState {
 public:
  // Replaces the font and builds its glyph index, or takes `prepared`, an index made for
  // this very font before (the font cache's). The only way to change the font, so the index
  // and the generation always belong to the font in use.
  void SetFont(NftrFont loaded, std::shared_ptr<const GlyphMatcher> prepared = nullptr) {
    loaded.hitBlock = font_.hitBlock;  // the last hit's block outlives a font change
    font_ = std::move(loaded);
    matcher_ = prepared ? std::move(prepared) : std::make_shared<IndexedGlyphMatcher>(font_);
    ++fontGeneration_;
  }

  const NftrFont& Font() const { return font_; }
  // The glyph index of Font(); empty until the first SetFont.
  const std::shared_ptr<const GlyphMatcher>& Matcher() const { return matcher_; }
  // Counts SetFont calls, so remembered work never serves another font.
  std::uint64_t FontGeneration() const { return fontGeneration_; }
  // The block of the last character-map hit, which runs carry over or put back.
  void SetHitBlock(std::int32_t block) { font_.hitBlock = block; }

  RecognitionSettings settings;
  std::vector<CharBox> charBoxes{1};  // position 0 is a placeholder of zeros
  float lastCornerX = 0;              // the point given to the last run that got past its font check
  float lastCornerY = 0;

  // While set, runs on an unchanged picture, font and rectangle reuse earlier work (the
  // settings search sets it for its duration).
  RunMemo* memo = nullptr;

 private:
  NftrFont font_;
  std::shared_ptr<const GlyphMatcher> matcher_;
  std::uint64_t fontGeneration_ = 0;
};

}  // namespace vireon
