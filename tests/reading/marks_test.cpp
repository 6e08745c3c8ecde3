// Every mark's colour follows from what it means; characters read with little confidence
// stand out from those read for sure.
#include <gtest/gtest.h>

#include "platform/memory_surface.h"
#include "reading/exact_characters.h"
#include "reading/marks.h"

namespace vireon::reading {
namespace {

exact::ExactCharacter CharacterAt(int x, double confidence, bool placeholder) {
  exact::ExactCharacter character;
  character.kind = placeholder ? exact::ExactCharacter::Kind::Placeholder : exact::ExactCharacter::Kind::Glyph;
  character.placeholder = placeholder;
  character.confidence = confidence;
  character.ink = {{x, 0}};
  return character;
}

TEST(Marks, EachMeaningHasItsColour) {
  MemorySurface surface(4, 1, PackColor(255, 255, 255));
  surface.SetPixel(0, 0, 0);
  surface.SetPixel(1, 0, 0);
  surface.SetPixel(2, 0, 0);
  exact::ExactReading reading;
  reading.characters = {CharacterAt(0, 1.0, false), CharacterAt(1, 0.5, false), CharacterAt(2, 0.0, true)};

  const std::vector<Mark> marks = MarksOf(reading, surface);

  ASSERT_EQ(marks.size(), 3u);
  EXPECT_EQ(marks[0].meaning, MarkMeaning::ReadInk);
  EXPECT_EQ(marks[0].color, 0x7FFFFF);
  EXPECT_EQ(marks[1].meaning, MarkMeaning::UncertainInk);
  EXPECT_EQ(marks[1].color, kUncertainMarkColor);
  EXPECT_EQ(marks[2].meaning, MarkMeaning::PlaceholderInk);
  EXPECT_EQ(marks[2].color, kPlaceholderMarkColor);
  EXPECT_NE(kUncertainMarkColor, kPlaceholderMarkColor);
}

}  // namespace
}  // namespace vireon::reading
