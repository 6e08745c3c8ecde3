#include "batch/font_picking.h"

#include <optional>
#include <utility>
#include <vector>

#include "font/packed_font_list.h"
#include "font/rom/font_spec.h"
#include "font/rom/mapped_file.h"
#include "font/rom/packed_files.h"
#include "reading/font_choice.h"
#include "reading/reading_font.h"
#include "batch/image_files.h"
#include "batch/picture_reading.h"
#include "batch/picture_signature.h"

namespace vireon::ocr {
namespace {

std::vector<Picture> ChoicePictures(std::span<const batch::PictureInput> inputs) {
  std::vector<Picture> pictures;
  for (const batch::PictureInput& input : inputs) {
    if (pictures.size() == reading::kMaxChoicePictures) break;
    if (!StartsLikeAPicture(input.path)) continue;  // a recording, or what the run will refuse
    // A picture that cannot be loaded is reported when the run reads it.
    Result<Picture> picture = LoadPicture(input.path);
    if (picture) pictures.push_back(std::move(picture).value());
  }
  return pictures;
}

// The fonts `fontPath` stands for under --all-fonts: each font of a ROM image or archive,
// or the path itself (a font file, a font named inside its file, or a file that cannot be
// listed, which opening then names the fault of).
std::vector<std::string> AllFontsOf(const std::string& fontPath, std::ostream& err) {
  if (!rom::SplitFontSpec(fontPath).innerPath.empty()) return {fontPath};
  const Result<PackedFontList> list = ListPackedFonts(fontPath);
  if (!list || list.value().fonts.empty() || list.value().fonts.front().path.empty()) return {fontPath};
  std::vector<std::string> specs;
  for (const PackedFontSummary& summary : list.value().fonts) {
    const std::string spec = fontPath + ":" + summary.path;
    if (summary.problem.empty()) {
      specs.push_back(spec);
    } else {
      err << kProgram << "left out the font " << spec << ": " << summary.problem << '\n';
    }
  }
  if (specs.empty()) return {fontPath};
  return specs;
}

// Whether `path` is a ROM image, an archive or a compressed file, which may hold several
// fonts; a font file, anything else and a file that cannot be opened hold one at most.
bool MayHoldSeveralFonts(const std::string& path) {
  const Result<rom::MappedFile> mapped = rom::MappedFile::Open(path);
  if (!mapped) return false;
  const rom::PackedKind kind = rom::KindOfFile(mapped.value().bytes(), path);
  return kind != rom::PackedKind::Font && kind != rom::PackedKind::Other;
}

}  // namespace

Result<std::vector<reading::ReadingFont>> OpenRunFonts(const OcrOptions& options,
                                                       std::span<const batch::PictureInput> inputs, std::ostream& err) {
  std::vector<std::string> specs;
  if (options.moreFontPaths.empty() && options.romFonts == RomFonts::Chosen) {
    specs.push_back(PickFont(options.fontPath, inputs, err));
  } else {
    std::vector<std::string> given = {options.fontPath};
    given.insert(given.end(), options.moreFontPaths.begin(), options.moreFontPaths.end());
    for (const std::string& path : given) {
      if (options.romFonts == RomFonts::Chosen) {
        specs.push_back(path);
        continue;
      }
      const std::vector<std::string> all = AllFontsOf(path, err);
      specs.insert(specs.end(), all.begin(), all.end());
    }
  }
  std::vector<reading::ReadingFont> fonts;
  for (const std::string& spec : specs) {
    reading::ReadingFont font = reading::OpenReadingFont(spec, SidesFor(options), options.fontCache);
    if (const auto problem = reading::ProblemFor(font, options.engine)) {
      return Result<std::vector<reading::ReadingFont>>::Failure(*problem);
    }
    fonts.push_back(std::move(font));
  }
  return fonts;
}

std::string PickFont(const std::string& fontPath, std::span<const batch::PictureInput> inputs, std::ostream& err) {
  if (!rom::SplitFontSpec(fontPath).innerPath.empty()) return fontPath;
  // A plain font file is its own only font: listing it would decode every glyph once more
  // before the run opens it (or finds it in the font cache).
  if (!MayHoldSeveralFonts(fontPath)) return fontPath;
  const Result<PackedFontList> list = ListPackedFonts(fontPath);
  if (!list || list.value().fonts.size() < 2) return fontPath;
  const std::vector<Picture> pictures = ChoicePictures(inputs);
  if (pictures.empty()) return fontPath;

  std::vector<std::string> specs;
  for (const PackedFontSummary& summary : list.value().fonts) {
    if (summary.problem.empty()) specs.push_back(fontPath + ":" + summary.path);
  }
  // One font open at a time, so a ROM of many large fonts never holds them all at once.
  const reading::FontChoice choice = reading::ChooseFont(
      specs.size(), [&](std::size_t index) { return reading::OpenReadingFont(specs[index], reading::FontSides::ExactOnly); },
      pictures);
  if (!choice.chosen) return fontPath;
  const std::string& chosen = specs[*choice.chosen];
  const reading::FontScore& best = choice.scores[*choice.chosen];
  err << kProgram << "chose the font " << chosen << ": its glyphs explain " << best.explainedInk
      << " ink pixels of the first " << pictures.size() << (pictures.size() == 1 ? " picture" : " pictures") << '\n';
  return chosen;
}

}  // namespace vireon::ocr
