#include <cstring>
#include <memory>
#include <string>
#include <vector>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "fuzz/entries/fuzz_entries.h"
#include "platform/memory_surface.h"
#include "platform/text_holder.h"
#include "recognition/classic/classic_index_file.h"
#include "recognition/classic/recognition_run.h"
#include "tests/support/draw_text.h"

namespace vireon::fuzzing {
namespace {

// Header fields (see platform/section_file.cpp): the font's hash and length, the file's
// length and the checksum of what follows the 48-byte header.
constexpr std::size_t kFontHashAt = 16;
constexpr std::size_t kFontSizeAt = 24;
constexpr std::size_t kFileSizeAt = 32;
constexpr std::size_t kChecksumAt = 40;
constexpr std::size_t kHeaderSize = 48;

const std::vector<std::uint8_t>& FontBytes() {
  static const std::vector<std::uint8_t> bytes = testing::MakeNftrBuilder(testing::BlockLetters()).Build();
  return bytes;
}

const NftrFont& Font() {
  static const NftrFont font = ReadNftrBytes(FontBytes(), "letters.nftr").value();
  return font;
}

template <typename T>
void Put(std::vector<std::uint64_t>& words, std::size_t at, T value) {
  std::memcpy(reinterpret_cast<std::uint8_t*>(words.data()) + at, &value, sizeof value);
}

}  // namespace

Finding CheckClassicCacheFile(std::span<const std::uint8_t> input) {
  const ClassicFontIdentity identity{XXH3_64bits(FontBytes().data(), FontBytes().size()), FontBytes().size(),
                                     Font().LastGlyphPosition()};
  // Mapped files start on a page; 64-bit words give the same alignment for the tables.
  auto words = std::make_shared<std::vector<std::uint64_t>>((input.size() + 7) / 8);
  if (!input.empty()) std::memcpy(words->data(), input.data(), input.size());
  // Inputs of odd length get the font, the length and the checksum a writer would give
  // them, so that the fuzzer reaches the checks of the tables rather than stopping at the
  // checksum; even ones are read as they are.
  if (input.size() >= kHeaderSize && input.size() % 2 == 1) {
    Put(*words, kFontHashAt, identity.fontHash);
    Put(*words, kFontSizeAt, identity.fontSize);
    Put(*words, kFileSizeAt, static_cast<std::uint64_t>(input.size()));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(words->data());
    Put(*words, kChecksumAt, XXH3_64bits(bytes + kHeaderSize, input.size() - kHeaderSize));
  }
  const std::span<const std::uint8_t> file(reinterpret_cast<const std::uint8_t*>(words->data()), input.size());
  Result<GlyphIndex> index = ReadClassicIndexFile(words, file, identity);
  if (!index) {
    if (!index.error().starts_with("prepared classic index: ") || index.error().size() <= 24) {
      return "the refusal gives no reason: " + index.error();
    }
    return std::nullopt;
  }
  // An index the checks let through answers every box, of any length, with a glyph of the
  // font or none, without leaving its tables; boxes are cut from the input itself.
  for (std::size_t length = 0; length < 80; length += 3) {
    std::string box;
    for (std::size_t i = 0; i < length; ++i) box += input[(i * 7 + length) % input.size()] >> (i % 8) & 1 ? '1' : '0';
    const std::int32_t position = index.value().FirstMatch(box);
    if (position < 0 || position > identity.lastPosition) return "a box matched a glyph past the font";
  }
  // And a classic run reads a drawn line with it.
  SessionState state;
  state.SetFont(Font(), std::make_shared<const IndexedGlyphMatcher>(std::move(index).value()));
  Picture picture(64, 12, 0xFFFFFF);
  testing::DrawText(picture, testing::BlockLetters(), u"WORD 123", 2, 3, 0, 1);
  MemorySurface surface(64, 12, 0xFFFFFF);
  surface.SetPicture(picture);
  MemoryText text;
  RunReport report;
  RunRecognition(state, surface, text, 0, 0, ColorOrder::Normal, 63, 11, &report);
  for (const RecordOutcome& record : report.records) {
    if (record.glyphIndex && (*record.glyphIndex < 0 || *record.glyphIndex >= identity.lastPosition)) return "a box read as a glyph past the font";
  }
  return std::nullopt;
}

}  // namespace vireon::fuzzing
