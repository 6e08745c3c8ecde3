#include "recognition/classic/text_assembly.h"

#include <algorithm>
#include <limits>

#include "recognition/classic/color_census.h"

namespace vireon {

Color MarkColor(Color boxColor) {
  std::int64_t distance = std::int64_t{boxColor} - 0x7FFFFF;
  if (distance < 0) distance = -distance;
  constexpr std::int64_t kHighest = std::numeric_limits<Color>::max();
  return static_cast<Color>(distance > kHighest ? kHighest : distance);
}

std::string BuildBoxPattern(PictureSurface& surface, const CharBox& box, int cellWidth, std::int32_t colorGap) {
  if (cellWidth <= 0 || box.bottom < box.top) return {};
  const ColorBounds bounds = BoundsAround(box.color, colorGap);
  const Color mark = MarkColor(box.color);
  const std::size_t width = static_cast<std::size_t>(cellWidth);
  // Columns from the right edge on always give '0', so only the others are tested.
  const std::size_t tested = static_cast<std::size_t>(
      std::clamp<std::int64_t>(std::int64_t{box.right} - box.left, 0, static_cast<std::int64_t>(width)));
  std::string pattern(width * static_cast<std::size_t>(std::int64_t{box.bottom} - box.top + 1), '0');
  std::vector<Color> row(width);
  std::size_t at = 0;
  for (std::int64_t y = box.top; y <= box.bottom; ++y, at += width) {
    // Marks set in this row lie left of the pixels still to be tested, so one read per row
    // sees the same values as reading each pixel just before its test.
    surface.ReadSpan(box.left, static_cast<int>(y), row);
    for (std::size_t i = 0; i < tested; ++i) {
      if (!bounds.Contains(row[i])) continue;
      pattern[at + i] = '1';
      surface.SetPixel(box.left + static_cast<int>(i), static_cast<int>(y), mark);
    }
  }
  return pattern;
}

std::u16string AssembleText(const NftrFont& font, const std::vector<CharBox>& boxes, std::int32_t colorGap,
                            PictureSurface& surface, const GlyphMatcher& matcher,
                            std::vector<RecordOutcome>* outcomes) {
  std::u16string text;
  std::optional<CodePairLookup> codes;  // made at the first match
  for (std::size_t k = 1; k < boxes.size(); ++k) {
    const CharBox& box = boxes[k];
    RecordOutcome outcome{box, std::nullopt, std::nullopt};
    if (box.IsLineBreak()) {
      text += u"\r\n";
    } else {
      const std::string pattern = BuildBoxPattern(surface, box, font.cellWidth, colorGap);
      if (const std::optional<std::int32_t> position = matcher.FirstMatch(pattern)) {
        // The search ends with the first matching glyph, whether or not a character map
        // lists it.
        outcome.glyphIndex = *position - 1;
        if (!codes) codes.emplace(font);
        outcome.codeUnit = codes->CharacterForGlyph(*outcome.glyphIndex);
        if (outcome.codeUnit) text += *outcome.codeUnit;
      }
    }
    if (outcomes) outcomes->push_back(outcome);
  }
  return text;
}

}  // namespace vireon
