#include "tools/exact_reading.h"

#include <algorithm>

#include "recognition/exact/exact_blocks.h"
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

void Mark(const exact::ExactCharacter& character, MemorySurface& surface) {
  const Color mark = character.placeholder ? kPlaceholderInkMark : kReadInkMark;
  for (const exact::InkPoint& point : character.ink) surface.SetPixel(point.x, point.y, mark);
}

std::vector<std::u16string> LinesOf(const exact::ExactReading& reading, std::u16string_view lineBreak) {
  std::vector<std::u16string> lines;
  std::u16string_view rest = reading.text;
  for (std::size_t at; !rest.empty() && (at = rest.find(lineBreak)) != std::u16string_view::npos; rest.remove_prefix(at + lineBreak.size())) {
    lines.emplace_back(rest.substr(0, at));
  }
  return lines;
}

}  // namespace

ImageOutcome ReadScreenWithExactEngine(const exact::ExactFontIndex& font, const Picture& picture, MemorySurface& surface) {
  ImageOutcome outcome;
  outcome.engine = Engine::Exact;
  outcome.rectangle = ClassicRect{0, 0, picture.width - 1, picture.height - 1};
  surface.Clear();
  const exact::ExactOptions options;
  const exact::ExactScreen screen = exact::ReadScreen(font, picture, options);
  outcome.text = screen.text;
  outcome.scale = screen.scale;
  outcome.blocks.emplace();
  int linesBefore = 0;
  for (const exact::ExactBlock& block : screen.blocks) {
    ExactBlockOutcome described;
    described.box = ClassicRect{block.box.left, block.box.top, block.box.right, block.box.bottom};
    described.lines = LinesOf(block.reading, options.lineBreak);
    for (const exact::ExactCharacter& character : block.reading.characters) {
      described.characters.push_back(Describe(font.Font(), character));
      outcome.characters.push_back(described.characters.back());
      outcome.characters.back().line += linesBefore;
      Mark(character, surface);
    }
    linesBefore += block.reading.lines;
    outcome.blocks->push_back(std::move(described));
  }
  outcome.markedCount = surface.MarkedCount();
  return outcome;
}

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
    Mark(character, surface);
  }
  outcome.markedCount = surface.MarkedCount();
  return outcome;
}

}  // namespace vireon::ocr
