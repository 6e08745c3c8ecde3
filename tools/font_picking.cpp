#include "tools/font_picking.h"

#include <optional>
#include <utility>
#include <vector>

#include "font/packed_font_list.h"
#include "font/rom/font_spec.h"
#include "reading/font_choice.h"
#include "reading/reading_font.h"
#include "tools/image_files.h"
#include "tools/ocr_command.h"
#include "tools/video_input.h"

namespace vireon::ocr {
namespace {

std::vector<Picture> ChoicePictures(std::span<const batch::PictureInput> inputs) {
  std::vector<Picture> pictures;
  for (const batch::PictureInput& input : inputs) {
    if (pictures.size() == reading::kMaxChoicePictures) break;
    if (IsVideoInput(input.path)) continue;
    // A picture that cannot be loaded is reported when the run reads it.
    Result<Picture> picture = LoadPicture(input.path);
    if (picture) pictures.push_back(std::move(picture).value());
  }
  return pictures;
}

bool Better(const reading::FontScore& candidate, const reading::FontScore& best) {
  if (candidate.explainedInk != best.explainedInk) return candidate.explainedInk > best.explainedInk;
  return candidate.unexplainedInk < best.unexplainedInk;
}

}  // namespace

std::string PickFont(const std::string& fontPath, std::span<const batch::PictureInput> inputs, std::ostream& err) {
  if (!rom::SplitFontSpec(fontPath).innerPath.empty()) return fontPath;
  const Result<PackedFontList> list = ListPackedFonts(fontPath);
  if (!list || list.value().fonts.size() < 2) return fontPath;
  const std::vector<Picture> pictures = ChoicePictures(inputs);
  if (pictures.empty()) return fontPath;

  // One font open at a time, so a ROM of many large fonts never holds them all at once;
  // ChooseFont scores each font on its own, so comparing its scores here, earlier font
  // first on a tie, picks as one call over all of them would.
  std::optional<std::string> chosen;
  reading::FontScore best;
  for (const PackedFontSummary& summary : list.value().fonts) {
    if (!summary.problem.empty()) continue;
    const std::string spec = fontPath + ":" + summary.path;
    const reading::ReadingFont font = reading::OpenReadingFont(spec, reading::FontSides::ExactOnly);
    const reading::FontChoice choice = reading::ChooseFont(std::span(&font, 1), pictures);
    if (!choice.chosen) continue;
    if (!chosen || Better(choice.scores.front(), best)) {
      chosen = spec;
      best = choice.scores.front();
    }
  }
  if (!chosen) return fontPath;
  err << kProgram << "chose the font " << *chosen << ": its glyphs explain " << best.explainedInk
      << " ink pixels of the first " << pictures.size() << (pictures.size() == 1 ? " picture" : " pictures") << '\n';
  return *chosen;
}

}  // namespace vireon::ocr
