#include "tools/exact_reading.h"

#include <algorithm>

#include "recognition/exact/exact_reader.h"

namespace vireon::ocr {
namespace {

ClassicRect Ordered(const SelectionPoints& points) {
  return ClassicRect{std::min(points.anchorX, points.releaseX), std::min(points.anchorY, points.releaseY),
                   std::max(points.anchorX, points.releaseX), std::max(points.anchorY, points.releaseY)};
}

ExactCharacterOutcome::Kind KindOf(exact::ExactCharacter::Kind kind) {
  switch (kind) {
    case exact::ExactCharacter::Kind::Glyph: return ExactCharacterOutcome::Kind::Glyph;
    case exact::ExactCharacter::Kind::Space: return ExactCharacterOutcome::Kind::Space;
    case exact::ExactCharacter::Kind::Placeholder: return ExactCharacterOutcome::Kind::Placeholder;
  }
  return ExactCharacterOutcome::Kind::Placeholder;
}

ExactCharacterOutcome Describe(const DecodedFont& font, const exact::ExactCharacter& character) {
  ExactCharacterOutcome outcome;
  outcome.kind = KindOf(character.kind);
  if (character.glyph >= 0) outcome.glyph = static_cast<std::uint32_t>(character.glyph);
  // The reader gives code 0 both for "no code" and for a glyph mapped from code 0; the
  // font's own maps tell them apart.
  const bool mapped = character.kind == exact::ExactCharacter::Kind::Space ||
                      (outcome.glyph && !font.glyphs[*outcome.glyph].codes.empty());
  if (character.kind != exact::ExactCharacter::Kind::Placeholder && mapped) outcome.code = character.code;
  outcome.text = character.text;
  outcome.x = character.x;
  outcome.y = character.y;
  outcome.line = character.line;
  outcome.placeholder = character.placeholder;
  outcome.alternatives = character.alternatives;
  return outcome;
}

}  // namespace

ImageOutcome ReadWithExactEngine(const exact::ExactFontIndex& font, const Picture& picture,
                                 const SelectionPoints& points, MemorySurface& surface) {
  ImageOutcome outcome;
  outcome.engine = Engine::Exact;
  outcome.rectangle = Ordered(points);
  const exact::PixelRect onPicture{std::max(outcome.rectangle.left, 0), std::max(outcome.rectangle.top, 0),
                                   std::min(outcome.rectangle.right, picture.width - 1),
                                   std::min(outcome.rectangle.bottom, picture.height - 1)};
  surface.Clear();
  if (onPicture.Empty()) return outcome;

  const exact::ExactReading reading = exact::ReadExact(font, picture, onPicture);
  outcome.text = reading.text;
  outcome.scale = reading.scale;
  outcome.characters.reserve(reading.characters.size());
  for (const exact::ExactCharacter& character : reading.characters) {
    outcome.characters.push_back(Describe(font.Font(), character));
    const Color mark = character.placeholder ? kPlaceholderInkMark : kReadInkMark;
    for (const exact::InkPoint& point : character.ink) surface.SetPixel(point.x, point.y, mark);
  }
  outcome.markedCount = surface.MarkedCount();
  return outcome;
}

}  // namespace vireon::ocr
