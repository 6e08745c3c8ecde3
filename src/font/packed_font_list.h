#pragma once

#include <string>
#include <vector>

#include "platform/result.h"

namespace vireon {

// One font of a ROM image or archive as a list shows it.
struct PackedFontSummary {
  std::string path;  // the inner path, "/data/font/talk.NFTR"; empty for a file that is itself the font
  int glyphCount = 0;
  int cellWidth = 0;
  int cellHeight = 0;
  int bitsPerPixel = 0;
  std::string problem;  // the decoder's message when the font cannot be read; the counts are 0 then
};

struct PackedFontList {
  std::vector<PackedFontSummary> fonts;
  std::vector<std::string> problems;  // files that announced a font but could not be opened
};

// Every NFTR font in `file` (a ROM image, a NARC archive, a compressed file or a font), in
// file-system order, each decoded for its glyph count, cell size and bits per pixel.
// A file that cannot be opened and one whose own tables are broken give the message.
Result<PackedFontList> ListPackedFonts(const std::string& file);

}  // namespace vireon
