#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/nftr_builder.h"
#include "platform/picture_surface.h"

class QImage;

namespace vireon::testing {

// Ink and paper of the drawn screenshots. Red and blue differ in both, so a decoder that
// swapped channels would show in the box colours.
inline constexpr Color kInk = PackColor(0x20, 0x40, 0x80);
inline constexpr Color kPaper = PackColor(0xF0, 0xE8, 0xD0);

// A small font whose glyphs are 5 x 7 pixels (narrower for "I") in cells of 8 x 10, for
// the characters C, E, H, I, N, O, R, V, and a hollow square for '*' that is mapped to the
// lone surrogate code unit 0xD800. Glyphs are in that order ('*' first), less the
// characters in `without`.
NftrBuilder TestFont(std::string_view without = {});

// The test font in another encoding (the font information's encoding byte), with some of
// its characters mapped from other codes; the rest keep their ASCII codes.
NftrBuilder TestFontCoded(std::uint8_t encoding, const std::map<char, std::uint16_t>& codes);

// Draws lines of those characters with the test font's glyphs, two blank columns between
// characters and three blank rows between lines. Other characters draw nothing but
// still take their place.
Picture DrawText(const std::vector<std::string>& lines, Color ink = kInk, Color paper = kPaper);

// How many pixels of the picture have the given colour.
int CountColor(const Picture& picture, Color color);

enum class ImageEncoding { Bmp1, Bmp4, Bmp8, Bmp24, Bmp32, Png };

// Writes the picture in one of the encodings; BMPs with a palette use the picture's own
// colours, which must fit.
void WriteImage(const Picture& picture, ImageEncoding encoding, const std::string& path);

// The picture as a Qt image, pixel for pixel.
QImage PictureImage(const Picture& picture);

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::string ReadText(const std::string& path);

}  // namespace vireon::testing
