#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace vireon {

// One glyph record of the font and the pattern text built from it. Bit i of the
// pattern is '1' when pixel i of the glyph, read row by row over the font's cell
// width, is set.
struct GlyphPattern {
  std::vector<std::uint8_t> bytes;  // the record as read; empty for an entry with no record
  std::string bits;                 // '0'/'1' characters; empty for an entry with no record
};

// One position of a GlyphPatternList, viewed where the list keeps it: valid while the list
// lives unchanged.
struct GlyphPatternView {
  std::span<const std::uint8_t> bytes;
  std::string_view bits;
};

// The glyph positions of a font, every record and every pattern in one block each rather
// than two allocations a glyph. The patterns of records read from a file are written out
// only when something first asks for one (the classic run asks none when its glyph index
// comes from the font cache); that happens once, also when several threads ask at once.
class GlyphPatternList {
 public:
  // `count` positions with no record and an empty pattern.
  explicit GlyphPatternList(std::size_t count = 0);
  // Positions 1..recordCount hold the records of `recordSize` bytes laid one after another
  // in `records`, each with its pattern (AppendRecordPattern); the others up to `count`
  // (position 0 among them) have none.
  static GlyphPatternList FromRecords(std::vector<std::uint8_t> records, std::size_t recordSize, std::size_t recordCount,
                                      std::size_t count);

  GlyphPatternList(const GlyphPatternList& other);
  GlyphPatternList& operator=(const GlyphPatternList& other);
  GlyphPatternList(GlyphPatternList&& other) noexcept;
  GlyphPatternList& operator=(GlyphPatternList&& other) noexcept;

  std::size_t size() const { return byteEnds_.size(); }
  bool empty() const { return byteEnds_.empty(); }
  GlyphPatternView operator[](std::size_t position) const {
    const std::string& bits = Bits();
    const std::size_t byteStart = position == 0 ? 0 : byteEnds_[position - 1];
    const std::size_t bitStart = position == 0 ? 0 : bitEnds_[position - 1];
    return {std::span<const std::uint8_t>(bytes_).subspan(byteStart, byteEnds_[position] - byteStart),
            std::string_view(bits).substr(bitStart, bitEnds_[position] - bitStart)};
  }

  // A position after the last.
  void push_back(const GlyphPattern& glyph);
  // Keeps the first `count` positions, or adds empty ones up to `count`.
  void resize(std::size_t count);

 private:
  const std::string& Bits() const {
    if (!bitsWritten_.load(std::memory_order_acquire)) WriteBits();
    return bits_;
  }
  void WriteBits() const;

  std::vector<std::uint8_t> bytes_;     // every record, one after another
  std::vector<std::size_t> byteEnds_;  // where each position's record ends in bytes_
  std::vector<std::size_t> bitEnds_;   // where each position's pattern ends in bits_
  mutable std::string bits_;              // every pattern, once written
  mutable std::atomic<bool> bitsWritten_{true};
  mutable std::mutex writing_;
};

// One (character code, glyph index) pair of a character map. Both are stored as
// signed 16-bit values: a code of 0x8000 or above reads as negative and stands for
// the same 16 bits.
struct CodePair {
  std::int16_t code = 0;
  std::int16_t glyph = 0;
};

// One block of the font's character-map chain, expanded into its pairs.
struct CharMapBlock {
  std::int16_t firstCode = 0;
  std::int16_t lastCode = 0;
  std::int16_t mapType = 0;
  std::int32_t nextOffset = 0;
  std::int16_t firstValue = 0;
  // Position 0 is an unused empty pair; positions 1..n hold the pairs. A block whose
  // map type is not 0, 1 or 2 has no pair list at all.
  std::optional<std::vector<CodePair>> pairs;
};

// One 3-byte entry of the width block. Nothing in the classic engine reads it.
struct WidthEntry {
  std::uint8_t left = 0;
  std::uint8_t glyphWidth = 0;
  std::uint8_t advance = 0;
};

// The loaded font. Every list that counts from 1 keeps an unused position 0.
struct NftrFont {
  std::string headerTag;  // "RTFN" once a font has been read
  std::int32_t glyphSectionSize = 0;
  std::uint8_t cellWidth = 0;
  std::uint8_t cellHeight = 0;
  std::int16_t glyphByteSize = 0;
  std::int32_t widthOffset = 0;
  std::int32_t mapOffset = 0;

  // Positions 0..T; position i stands for glyph index i - 1. Positions 1..recordCount
  // (F) hold records read from the file; a position T = F + 1 has an empty pattern.
  GlyphPatternList glyphs{1};
  std::int32_t recordCount = 0;

  std::int16_t widthFirstIndex = 0;
  std::int16_t widthLastIndex = 0;
  std::int32_t widthNextOffset = 0;
  std::vector<WidthEntry> widths{1};

  std::vector<CharMapBlock> charMap{1};  // position 0 is an empty block
  // Block of the last FindCodePair hit. A memo of the lookups rather than part of the
  // font, so lookups work on a font that is otherwise read-only.
  mutable std::int32_t hitBlock = 0;

  // The recognition run works only on a font whose header tag reads exactly "RTFN".
  bool IsLoaded() const { return headerTag == "RTFN"; }

  // The last glyph position (T).
  std::int32_t LastGlyphPosition() const { return static_cast<std::int32_t>(glyphs.size()) - 1; }
};

// Reads an NFTR file the way the classic engine lays it out: glyph records of G bytes
// from offset 59, patterns from bytes 2..G, the glyph count taken as
// (section size - 18) / G, one width block and the chain of character maps.
// On failure nothing is returned and the message names the file and the fault; the
// caller's font is untouched.
Result<NftrFont> ReadNftr(const std::string& path);

// The same reader over bytes already in memory; `name` is used in error messages.
Result<NftrFont> ReadNftrBytes(std::span<const std::uint8_t> bytes, const std::string& name);

// ReadNftr for a font that is to be used: the reader takes any file that holds its records,
// but only a font whose header tag reads "RTFN" recognises anything, so a file that starts
// with another tag is refused before its layout is read, with a message that names the
// file and the tag (`the file starts with "BM6@", not "RTFN"`), as the decoder does.
Result<NftrFont> ReadUsableNftr(const std::string& path);

// The same over the font file's bytes already read (ReadFontFile); `path` names it in messages.
Result<NftrFont> ReadUsableNftrBytes(std::span<const std::uint8_t> bytes, const std::string& path);

// Base-2 digits of b (0..255), most significant first, without leading zeros; "0" for 0.
std::string ByteToBinary(int b);

// Appends the pattern of one glyph record to `bits`: bytes 2..G, eight characters each,
// most significant bit first. Byte 1 contributes nothing.
void AppendRecordPattern(std::span<const std::uint8_t> record, std::string& bits);

// Finds the pair that holds glyphIndex: scans every block in chain order (a hit in a
// later block replaces an earlier one; within a block the lowest position wins).
// Returns the pair's position in block font.hitBlock, which it sets, or -1 (hitBlock
// unchanged).
std::int32_t FindCodePair(const NftrFont& font, std::int32_t glyphIndex);

// The UTF-16 code unit of the character FindCodePair found, or nothing when it found none.
std::optional<char16_t> CharacterForGlyph(const NftrFont& font, std::int32_t glyphIndex);

// FindCodePair's answer for every glyph, found in one pass over the chain: a run that looks
// up each character of a screen would otherwise scan a large font's whole chain for each.
// Holds `font` by reference; made again after its character maps change.
class CodePairLookup {
 public:
  explicit CodePairLookup(const NftrFont& font);
  // As CharacterForGlyph(font, glyphIndex), font.hitBlock included.
  std::optional<char16_t> CharacterForGlyph(std::int32_t glyphIndex) const;

 private:
  struct Found {
    std::int32_t block = 0;
    std::int32_t position = -1;  // none
  };
  const NftrFont& font_;
  std::int32_t lowest_ = 0;   // the glyph byGlyph_ starts at
  std::vector<Found> byGlyph_;
};

}  // namespace vireon
