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
  EXPECT_EQ(marks[0].color, kReadMarkColor);
  EXPECT_EQ(marks[1].meaning, MarkMeaning::UncertainInk);
  EXPECT_EQ(marks[1].color, kUncertainMarkColor);
  EXPECT_EQ(marks[2].meaning, MarkMeaning::PlaceholderInk);
  EXPECT_EQ(marks[2].color, kPlaceholderMarkColor);
  EXPECT_NE(kUncertainMarkColor, kPlaceholderMarkColor);
  // The marks are drawn over the picture, never into it.
  EXPECT_EQ(surface.ReadPixel(0, 0), 0);
}

// Blended marks keep the ink's own lightness, so text stays readable on any background:
// light ink stays lighter than a dark box and dark ink darker than a light page, whatever
// the mark means. Classic marks are part of the surface already and are not drawn again.
TEST(Marks, OverlayKeepsTheTextReadable) {
  const Color white = PackColor(255, 255, 255);
  const Color navy = PackColor(0, 0, 128);
  const auto lightness = [](Color c) { return (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF); };
  for (const MarkMeaning meaning : {MarkMeaning::ReadInk, MarkMeaning::UncertainInk, MarkMeaning::PlaceholderInk}) {
    Picture picture(2, 2, navy);
    picture.Set(0, 0, white);
    picture.Set(1, 1, 0);
    DrawMarkOverlay(picture, {{0, 0, meaning, MarkColorFor(meaning, white)}, {1, 1, meaning, MarkColorFor(meaning, 0)},
                              {5, 5, meaning, MarkColorFor(meaning, 0)}});
    EXPECT_GT(lightness(picture.At(0, 0)), lightness(navy) + 200) << static_cast<int>(meaning);
    EXPECT_LT(lightness(picture.At(1, 1)), lightness(white) - 300) << static_cast<int>(meaning);
    EXPECT_NE(picture.At(0, 0), white);
    EXPECT_EQ(picture.At(1, 0), navy);
  }
  Picture classic(1, 1, 0x123456);
  DrawMarkOverlay(classic, {{0, 0, MarkMeaning::ClassicInk, 0x7FFFFF}});
  EXPECT_EQ(classic.At(0, 0), 0x123456);
}

}  // namespace
}  // namespace vireon::reading
