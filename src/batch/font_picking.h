#pragma once

#include <ostream>
#include <span>
#include <string>

#include <vector>

#include "batch/picture_inputs.h"
#include "platform/result.h"
#include "reading/reading_font.h"
#include "batch/run_options.h"

namespace vireon::ocr {

// The font a run reads with. `fontPath` names a ROM image or archive holding several fonts
// and `inputs` holds pictures: each font is tried on the first of them (up to
// reading::kMaxChoicePictures, recordings left out) and the one whose glyphs explain the
// most ink is given as "FILE:/INNER/PATH", named on `err`. Any other font path, and one
// where no font explains any ink or no picture could be loaded, comes back unchanged, so
// opening it gives the usual message (for several fonts, the list of their paths).
std::string PickFont(const std::string& fontPath, std::span<const batch::PictureInput> inputs, std::ostream& err);

// The fonts a run reads with, opened with the readers its engine needs, in the order
// given: the one --font names (a ROM of several chosen by PickFont); with --font given
// more than once or --all-fonts, each font given, and with --all-fonts every font of each
// ROM image or archive given without a path inside it (fonts it cannot decode are named
// on `err` and left out). The first font that the run's engine cannot read is the
// failure, its message naming the file and the fault.
Result<std::vector<reading::ReadingFont>> OpenRunFonts(const OcrOptions& options,
                                                       std::span<const batch::PictureInput> inputs, std::ostream& err);

}  // namespace vireon::ocr
