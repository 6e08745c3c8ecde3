#pragma once

#include <vector>

#include "recognition/exact/exact_blocks.h"

namespace vireon::exact {

// Blocks found one colour at a time split a line whose words are drawn in several colours
// (a name in red, an item in blue) into one block per colour. Blocks that lie within two
// cells of each other across and half a cell down are read again together as one
// selection, which takes every colour of the line as ink; the reading replaces them when
// it is text (IsTextBlock) and explains at least as much ink, net of what it leaves
// unexplained, as they did. `blocks` are in picture pixels; the result is unsorted.
std::vector<ExactBlock> MergeNeighbours(const ExactFontIndex& index, const Picture& picture, std::vector<ExactBlock> blocks,
                                        const ExactOptions& options, WorkBudget& budget);

}  // namespace vireon::exact
