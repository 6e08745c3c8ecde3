#pragma once

#include <string>
#include <vector>

#include "recognition/exact/exact_grid.h"
#include "recognition/exact/exact_reader.h"

namespace vireon::transcript {

// One piece of text in a frame: lines that sit together, and the box of their ink in
// picture pixels (edges included).
struct TextBlock {
  exact::PixelRect box;
  std::u16string text;  // lines joined by '\n', spaces at line ends left out
  friend bool operator==(const TextBlock& a, const TextBlock& b) {
    return a.text == b.text && a.box.left == b.box.left && a.box.top == b.box.top && a.box.right == b.box.right &&
           a.box.bottom == b.box.bottom;
  }
};

// The text blocks of a reading, top to bottom. Lines follow each other in one block when
// the gap between them is at most a line's height and they share columns; a line made of
// placeholders alone is scenery, not text, and is left out.
std::vector<TextBlock> BlocksOf(const exact::ExactReading& reading);

bool Overlaps(const exact::PixelRect& a, const exact::PixelRect& b);
exact::PixelRect Union(const exact::PixelRect& a, const exact::PixelRect& b);

}  // namespace vireon::transcript
