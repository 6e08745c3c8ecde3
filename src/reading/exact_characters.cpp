#include "reading/exact_characters.h"

#include "reading/marks.h"

namespace vireon::reading {
namespace {

CharacterKind KindOf(exact::ExactCharacter::Kind kind) {
  switch (kind) {
    case exact::ExactCharacter::Kind::Glyph: return CharacterKind::Glyph;
    case exact::ExactCharacter::Kind::Space: return CharacterKind::Space;
    case exact::ExactCharacter::Kind::Placeholder: return CharacterKind::Placeholder;
  }
  return CharacterKind::Placeholder;
}

ReadCharacter Describe(const DecodedFont& font, const exact::ExactCharacter& character) {
  ReadCharacter described;
  described.kind = KindOf(character.kind);
  if (character.glyph >= 0) described.glyph = static_cast<std::uint32_t>(character.glyph);
  // The engine gives code 0 both for "no code" and for a glyph mapped from code 0; the
  // font's own maps tell them apart.
  const bool mapped = character.kind == exact::ExactCharacter::Kind::Space ||
                      (described.glyph && font.glyphs[*described.glyph].codeCount != 0);
  if (character.kind != exact::ExactCharacter::Kind::Placeholder && mapped) described.code = character.code;
  described.text = character.text;
  described.x = character.x;
  described.y = character.y;
  described.line = character.line;
  described.placeholder = character.placeholder;
  described.lookAlikes = character.alternatives;
  described.confidence = static_cast<float>(character.confidence);
  for (const exact::InkPoint& point : character.ink) {
    described.ink = described.ink.UnitedWith(PixelRect{point.x, point.y, point.x, point.y});
  }
  return described;
}

}  // namespace

std::vector<ReadCharacter> CharactersOf(const DecodedFont& font, const exact::ExactReading& reading) {
  std::vector<ReadCharacter> characters;
  characters.reserve(reading.characters.size());
  for (const exact::ExactCharacter& character : reading.characters) characters.push_back(Describe(font, character));
  return characters;
}

namespace {

template <typename ColorAt>
std::vector<Mark> MarksOver(const exact::ExactReading& reading, ColorAt colorAt) {
  std::vector<Mark> marks;
  for (const exact::ExactCharacter& character : reading.characters) {
    const MarkMeaning meaning = character.placeholder                    ? MarkMeaning::PlaceholderInk
                                : character.confidence < kUncertainBelow ? MarkMeaning::UncertainInk
                                                                         : MarkMeaning::ReadInk;
    for (const exact::InkPoint& point : character.ink) {
      marks.push_back({point.x, point.y, meaning, MarkColorFor(meaning, colorAt(point.x, point.y))});
    }
  }
  return marks;
}

}  // namespace

std::vector<Mark> MarksOf(const exact::ExactReading& reading, const PictureSurface& surface) {
  return MarksOver(reading, [&](int x, int y) { return surface.ReadPixel(x, y); });
}

std::vector<Mark> MarksOf(const exact::ExactReading& reading, const Picture& picture) {
  return MarksOver(reading, [&](int x, int y) {
    const bool on = x >= 0 && y >= 0 && x < picture.width && y < picture.height;
    return on ? picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                               static_cast<std::size_t>(x)]
              : kOutside;
  });
}

}  // namespace vireon::reading
