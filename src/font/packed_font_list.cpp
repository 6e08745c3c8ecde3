#include "font/packed_font_list.h"

#include "font/nftr_decoder.h"
#include "font/rom/font_spec.h"

namespace vireon {

Result<PackedFontList> ListPackedFonts(const std::string& file) {
  const auto search = rom::FindFontsInFile(file);
  if (!search) return Result<PackedFontList>::Failure(search.error());
  PackedFontList list;
  list.problems = search.value().problems;
  for (const rom::FoundFont& found : search.value().fonts) {
    PackedFontSummary summary;
    summary.path = found.path;
    const Result<DecodedFont> font = DecodeNftr(found.bytes, found.path.empty() ? file : file + ":" + found.path);
    if (font) {
      summary.glyphCount = static_cast<int>(font.value().glyphs.size());
      summary.cellWidth = font.value().cellWidth;
      summary.cellHeight = font.value().cellHeight;
      summary.bitsPerPixel = font.value().bitsPerPixel;
    } else {
      summary.problem = font.error();
    }
    list.fonts.push_back(std::move(summary));
  }
  return list;
}

}  // namespace vireon
