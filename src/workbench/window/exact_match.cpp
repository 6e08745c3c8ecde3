#include "workbench/window/exact_match.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "font/nftr_decoder.h"
#include "recognition/classic/text_assembly.h"

namespace vireon {
namespace {

struct Mark {
  int x;
  int y;
  Color color;
};

}  // namespace

std::optional<bool> ExactEnabledFromText(std::string_view text) {
  if (text == "True") return true;
  if (text == "False") return false;
  return std::nullopt;
}

Result<exact::ExactFontIndex> LoadExactFont(const std::string& path) {
  Result<DecodedFont> font = DecodeNftrFile(path);
  if (!font) return Result<exact::ExactFontIndex>::Failure(font.error());
  return exact::ExactFontIndex::Build(std::move(font).value());
}

exact::ExactReading ReadAndMarkExact(const exact::ExactFontIndex& font, PictureSurface& area, const ClassicRect& rect) {
  const exact::PixelRect onArea{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, area.ScaleWidth() - 1),
                                std::min(rect.bottom, area.ScaleHeight() - 1)};
  if (onArea.Empty()) return {};
  exact::ExactReading reading = exact::ReadExact(font, area, onArea);

  // A glyph's last column may share picture pixels with the next glyph's first one, so
  // every colour is read before the first mark changes what the area shows.
  std::vector<Mark> marks;
  for (const exact::ExactCharacter& character : reading.characters) {
    for (const exact::InkPoint& point : character.ink) {
      const Color color = character.placeholder ? kPlaceholderMark : MarkColor(area.ReadPixel(point.x, point.y));
      marks.push_back({point.x, point.y, color});
    }
  }
  for (const Mark& mark : marks) area.SetPixel(mark.x, mark.y, mark.color);
  return reading;
}

}  // namespace vireon
