#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/nftr_builder.h"

namespace vireon::fuzzing {

// Fonts that cover each part of the layout at least once: every map type, a chain of
// blocks, glyph counts with a half, one-byte cells, codes past 0x8000, another header tag.
// Each comes with a file name without extension.
std::vector<std::pair<std::string, testing::NftrBuilder>> SeedFonts();

}  // namespace vireon::fuzzing
