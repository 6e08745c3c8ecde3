#include <algorithm>
#include <string>

#include "fuzz/entries/fuzz_entries.h"
#include "font/nftr_decoder.h"
#include "font/nftr_font.h"

namespace vireon::fuzzing {
namespace {

// The layout facts the checks rely on: glyph records start at offset 59, and the reader
// refuses chains that expand to more pairs than this.
constexpr std::size_t kFirstRecordOffset = 59;
constexpr std::size_t kMaxMapPairs = std::size_t{1} << 20;

// Lookups scan the whole chain, so only the first glyph indices are tried; the mapping
// code does not depend on how far into the glyph list an index lies.
constexpr std::int32_t kLookedUpGlyphs = 256;

const std::string kFontName = "fuzzed.nftr";

Finding CheckGlyphs(const NftrFont& font, std::span<const std::uint8_t> input) {
  const std::int64_t g = font.glyphByteSize;
  if (g < 1) return "a font was accepted with glyph byte size " + std::to_string(g);
  const auto records = static_cast<std::size_t>(font.recordCount);
  if (kFirstRecordOffset + records * static_cast<std::size_t>(g) > input.size()) {
    return "the glyph records claimed to be read lie beyond the end of the input";
  }
  const std::size_t last = font.glyphs.size() - 1;
  if (font.glyphs.empty() || (last != records && last != records + 1)) {
    return "the glyph list has " + std::to_string(font.glyphs.size()) + " positions for " + std::to_string(records) +
           " records";
  }
  if (!font.glyphs[0].bytes.empty() || !font.glyphs[0].bits.empty()) return "glyph position 0 is not empty";
  for (std::size_t i = 1; i <= last; ++i) {
    const GlyphPatternView glyph = font.glyphs[i];
    if (i > records) {
      if (!glyph.bytes.empty() || !glyph.bits.empty()) return "the glyph position past the records is not empty";
      continue;
    }
    const auto record = input.subspan(kFirstRecordOffset + (i - 1) * static_cast<std::size_t>(g), static_cast<std::size_t>(g));
    if (!std::equal(glyph.bytes.begin(), glyph.bytes.end(), record.begin(), record.end())) {
      return "glyph record " + std::to_string(i) + " differs from the bytes of the file";
    }
    if (glyph.bits.size() != 8 * (static_cast<std::size_t>(g) - 1) ||
        glyph.bits.find_first_not_of("01") != std::string_view::npos) {
      return "the pattern of glyph " + std::to_string(i) + " is not 8 x (G - 1) characters of 0 and 1";
    }
  }
  return std::nullopt;
}

Finding CheckMaps(const NftrFont& font) {
  if (font.charMap.size() < 2) return "a font was accepted without a character map block";
  if (font.charMap[0].pairs && font.charMap[0].pairs->size() > 1) return "character map position 0 holds pairs";
  std::size_t total = 0;
  for (std::size_t b = 1; b < font.charMap.size(); ++b) {
    const CharMapBlock& block = font.charMap[b];
    const bool knownType = block.mapType >= 0 && block.mapType <= 2;
    if (knownType != block.pairs.has_value()) {
      return "block " + std::to_string(b) + " of map type " + std::to_string(block.mapType) +
             (knownType ? " has no pair list" : " has a pair list");
    }
    if (!block.pairs) continue;
    if (block.pairs->empty()) return "the pair list of block " + std::to_string(b) + " lacks its position 0";
    total += block.pairs->size() - 1;
  }
  if (total > kMaxMapPairs) return "the character maps hold " + std::to_string(total) + " pairs, past the limit";
  return std::nullopt;
}

Finding CheckLookups(NftrFont& font) {
  const std::int32_t last = std::min(font.LastGlyphPosition(), kLookedUpGlyphs);
  for (std::int32_t index = -1; index < last; ++index) {
    const std::int32_t position = FindCodePair(font, index);
    const std::optional<char16_t> character = CharacterForGlyph(font, index);
    if (position == -1) {
      if (character) return "a character was found for glyph " + std::to_string(index) + " without a pair";
      continue;
    }
    if (font.hitBlock < 1 || static_cast<std::size_t>(font.hitBlock) >= font.charMap.size()) {
      return "the lookup of glyph " + std::to_string(index) + " left the hit block outside the chain";
    }
    const auto& pairs = font.charMap[static_cast<std::size_t>(font.hitBlock)].pairs;
    if (!pairs || position < 1 || static_cast<std::size_t>(position) >= pairs->size()) {
      return "the lookup of glyph " + std::to_string(index) + " gave a position outside its block";
    }
    const CodePair& pair = (*pairs)[static_cast<std::size_t>(position)];
    if (pair.glyph != index) return "the lookup of glyph " + std::to_string(index) + " found another glyph's pair";
    if (!character || *character != static_cast<char16_t>(static_cast<std::uint16_t>(pair.code))) {
      return "the character of glyph " + std::to_string(index) + " is not the code of its pair";
    }
  }
  return std::nullopt;
}

Finding CheckRefusal(const std::string& message) {
  const std::string prefix = "Invalid NFTR file " + kFontName + ": ";
  if (!message.starts_with(prefix) || message.size() == prefix.size()) {
    return "the refusal does not name the file and the fault: \"" + message + "\"";
  }
  return std::nullopt;
}

// The format-true decoder of the exact reader takes the same files.
Finding CheckDecoder(std::span<const std::uint8_t> input) {
  const Result<DecodedFont> decoded = DecodeNftr(input, kFontName);
  if (!decoded) return CheckRefusal(decoded.error());
  const DecodedFont& font = decoded.value();
  const auto cellPixels = static_cast<std::size_t>(font.cellWidth) * static_cast<std::size_t>(font.cellHeight);
  if (font.cellPixels.size() != cellPixels * font.glyphs.size()) return "the decoded cells do not hold cell width x cell height pixels a glyph";
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    for (const std::uint8_t pixel : font.GlyphPixels(i)) {
      if (font.bitsPerPixel > 0 && font.bitsPerPixel < 8 && pixel >= (1u << font.bitsPerPixel)) {
        return "decoded glyph " + std::to_string(i) + " has a pixel value its bits per pixel cannot hold";
      }
    }
  }
  // Each lookup scans the whole chain, so only the first mappings are looked up again.
  for (std::size_t i = 0; i < font.mappings.size() && i < static_cast<std::size_t>(kLookedUpGlyphs); ++i) {
    if (!font.GlyphForCode(font.mappings[i].code)) {
      return "code " + std::to_string(font.mappings[i].code) + " is mapped but its lookup finds nothing";
    }
  }
  return std::nullopt;
}

}  // namespace

Finding CheckNftrReader(std::span<const std::uint8_t> input) {
  if (auto finding = CheckDecoder(input)) return finding;
  Result<NftrFont> result = ReadNftrBytes(input, kFontName);
  if (!result) return CheckRefusal(result.error());
  NftrFont& font = result.value();
  if (font.headerTag.size() != 4) return "the header tag is not 4 characters long";
  if (auto finding = CheckGlyphs(font, input)) return finding;
  if (auto finding = CheckMaps(font)) return finding;
  return CheckLookups(font);
}

}  // namespace vireon::fuzzing
