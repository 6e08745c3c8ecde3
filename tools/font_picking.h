#pragma once

#include <ostream>
#include <span>
#include <string>

#include "batch/picture_inputs.h"

namespace vireon::ocr {

// The font a run reads with. `fontPath` names a ROM image or archive holding several fonts
// and `inputs` holds pictures: each font is tried on the first of them (up to
// reading::kMaxChoicePictures, recordings left out) and the one whose glyphs explain the
// most ink is given as "FILE:/INNER/PATH", named on `err`. Any other font path, and one
// where no font explains any ink or no picture could be loaded, comes back unchanged, so
// opening it gives the usual message (for several fonts, the list of their paths).
std::string PickFont(const std::string& fontPath, std::span<const batch::PictureInput> inputs, std::ostream& err);

}  // namespace vireon::ocr
