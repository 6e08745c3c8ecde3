#pragma once

#include <ostream>
#include <string>

#include "batch/run_options.h"

namespace vireon::ocr {

// --list-fonts: writes one line per font in `file` (a ROM image, an archive, a compressed
// font or a font) to `out`: as text its inner path, glyph count, cell size and bits per
// pixel separated by tabs; as json one object per font. A font that cannot be decoded is
// listed with the decoder's message. Files that announced a font but could not be opened,
// and a file without any font, are named on `err`. Returns kExitSuccess once the file was
// read, kExitInputFailed with one line on `err` when it could not be.
int RunListFonts(const std::string& file, OutputFormat format, std::ostream& out, std::ostream& err);

}  // namespace vireon::ocr
