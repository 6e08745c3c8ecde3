#include <cstring>
#include <memory>
#include <vector>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "fuzz/entries/fuzz_entries.h"
#include "recognition/exact/exact_index_file.h"
#include "recognition/exact/exact_reader.h"
#include "tests/support/draw_text.h"

namespace vireon::fuzzing {
namespace {

// Header fields (see platform/section_file.cpp): the font's hash and length, the file's length
// and the checksum of what follows the 48-byte header.
constexpr std::size_t kFontHashAt = 16;
constexpr std::size_t kFontSizeAt = 24;
constexpr std::size_t kFileSizeAt = 32;
constexpr std::size_t kChecksumAt = 40;
constexpr std::size_t kHeaderSize = 48;

const std::vector<std::uint8_t>& FontBytes() {
  static const std::vector<std::uint8_t> bytes = testing::MakeNftrBuilder(testing::BlockLetters()).Build();
  return bytes;
}

template <typename T>
void Put(std::vector<std::uint64_t>& words, std::size_t at, T value) {
  std::memcpy(reinterpret_cast<std::uint8_t*>(words.data()) + at, &value, sizeof value);
}

}  // namespace

Finding CheckFontCacheFile(std::span<const std::uint8_t> input) {
  const exact::FontFingerprint fingerprint = exact::FingerprintOf(FontBytes());
  // Mapped files start on a page; 64-bit words give the same alignment for the tables.
  auto words = std::make_shared<std::vector<std::uint64_t>>((input.size() + 7) / 8);
  if (!input.empty()) std::memcpy(words->data(), input.data(), input.size());
  // Inputs of odd length get the font, the length and the checksum a writer would give
  // them, so that the fuzzer reaches the checks of the tables rather than stopping at the
  // checksum; even ones are read as they are.
  if (input.size() >= kHeaderSize && input.size() % 2 == 1) {
    Put(*words, kFontHashAt, fingerprint.hash);
    Put(*words, kFontSizeAt, fingerprint.size);
    Put(*words, kFileSizeAt, static_cast<std::uint64_t>(input.size()));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(words->data());
    Put(*words, kChecksumAt, XXH3_64bits(bytes + kHeaderSize, input.size() - kHeaderSize));
  }
  const std::span<const std::uint8_t> file(reinterpret_cast<const std::uint8_t*>(words->data()), input.size());
  const Result<exact::ExactFontIndex> index = exact::ReadExactIndexFile(words, file, fingerprint, "letters.nftr");
  if (!index) {
    if (!index.error().starts_with("prepared index: ") || index.error().size() <= 16) return "the refusal gives no reason: " + index.error();
    return std::nullopt;
  }
  // An index the checks let through must read without leaving its tables.
  Picture picture(64, 12, 0xFFFFFF);
  testing::DrawText(picture, testing::BlockLetters(), u"WORD 123", 2, 3, 0, 1);
  const exact::ExactReading reading = exact::ReadExact(index.value(), picture, exact::PixelRect{0, 0, 63, 11});
  const DecodedFont& font = index.value().Font();
  for (const auto& character : reading.characters) {
    if (character.glyph >= static_cast<int>(font.glyphs.size())) return "a character names a glyph past the font";
  }
  // The packed cells widen to one value per pixel of every glyph, each one the font's bits
  // per pixel can hold, as a preview of the font would read them.
  const std::span<const std::uint8_t> pixels = font.cellPixels.View();
  if (pixels.size() != font.glyphs.size() * font.CellPixelCount()) return "cells widened to the wrong length";
  for (std::uint8_t value : pixels) {
    if (value >= (1u << font.bitsPerPixel)) return "a widened pixel past its bits per pixel";
  }
  return std::nullopt;
}

}  // namespace vireon::fuzzing
