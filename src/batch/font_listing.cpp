#include "batch/font_listing.h"

#include "font/packed_font_list.h"
#include "platform/json_line.h"
#include "batch/run_options.h"

namespace vireon::ocr {
namespace {

// A file that is itself the font has no inner path; it is listed by its own name.
std::string ShownPath(const PackedFontSummary& font, const std::string& file) {
  return font.path.empty() ? file : font.path;
}

std::string TextLine(const PackedFontSummary& font, const std::string& file) {
  std::string line = ShownPath(font, file) + '\t';
  if (!font.problem.empty()) return line + "cannot be read: " + font.problem + '\n';
  return line + std::to_string(font.glyphCount) + " glyphs\t" + std::to_string(font.cellWidth) + "x" +
         std::to_string(font.cellHeight) + " cell\t" + std::to_string(font.bitsPerPixel) + " bpp\n";
}

std::string JsonLine(const PackedFontSummary& font, const std::string& file) {
  // Paths inside a ROM are bytes the game chose; a stray one must not stop the listing.
  Json line = {{"path", JsonFromBytes(ShownPath(font, file))}};
  if (!font.problem.empty()) {
    line["problem"] = JsonFromBytes(font.problem);
  } else {
    line["glyphs"] = font.glyphCount;
    line["cellWidth"] = font.cellWidth;
    line["cellHeight"] = font.cellHeight;
    line["bitsPerPixel"] = font.bitsPerPixel;
  }
  return DumpJsonLine(line);
}

}  // namespace

int RunListFonts(const std::string& file, OutputFormat format, std::ostream& out, std::ostream& err) {
  const Result<PackedFontList> list = ListPackedFonts(file);
  if (!list) {
    err << kProgram << list.error() << '\n';
    return kExitInputFailed;
  }
  for (const PackedFontSummary& font : list.value().fonts) {
    out << (format == OutputFormat::JsonLines ? JsonLine(font, file) : TextLine(font, file));
  }
  out.flush();
  for (const std::string& problem : list.value().problems) err << kProgram << problem << '\n';
  if (list.value().fonts.empty() && list.value().problems.empty()) err << kProgram << "no NFTR font in " << file << '\n';
  return kExitSuccess;
}

}  // namespace vireon::ocr
