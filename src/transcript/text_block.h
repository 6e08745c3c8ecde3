#pragma once

#include <string>
#include <vector>

#include "platform/pixel_rect.h"
#include "reading/reading_result.h"

namespace vireon::transcript {

// One piece of text in a frame: lines that sit together, and the box of their ink in
// picture pixels (edges included).
struct TextBlock {
  PixelRect box;
  std::u16string text;  // lines joined by '\n', spaces at line ends left out
  // Read, or why the reading gave less than the frame holds: a budget spent (the text is
  // what was read until then), or ink no glyph explains (the text is empty and the box is
  // the area read).
  reading::Unread unread = reading::Unread::Read;
  friend bool operator==(const TextBlock&, const TextBlock&) = default;
};

// The text blocks of a reading's characters (numbered by line), top to bottom. Lines
// follow each other in one block when the gap between them is at most a line's height
// and they share columns; a line made of placeholders alone is scenery, not text, and is
// left out.
std::vector<TextBlock> BlocksOf(const std::vector<reading::ReadCharacter>& characters);

}  // namespace vireon::transcript
