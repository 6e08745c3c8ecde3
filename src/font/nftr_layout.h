#pragma once

#include <cstdint>
#include <set>

#include "font/byte_reader.h"

// Where the fields of an NFTR file sit, and the one walk over its linked block chains.
// Both readers take their positions from here; what they make of the values (the classic
// reader's fixed layout and its habits, the decoder's checks) stays with each of them.
namespace vireon::nftr {

// Offsets stored in the file point this many bytes past the start of the block they name
// (past its tag and size).
inline constexpr std::int64_t kOffsetBias = 8;

// The file header, at offset 0.
namespace file_header {
inline constexpr std::int64_t kTag = 0;  // "RTFN"
inline constexpr std::int64_t kByteOrderMark = 4;
inline constexpr std::int64_t kVersion = 6;
inline constexpr std::int64_t kFileSize = 8;
inline constexpr std::int64_t kHeaderSize = 12;
inline constexpr std::int64_t kSectionCount = 14;
inline constexpr std::int64_t kSize = 16;
}  // namespace file_header

// Every block starts with a 4-byte tag and a 32-bit size that counts the tag too; its own
// fields follow from offset 8.
namespace block {
inline constexpr std::int64_t kTag = 0;
inline constexpr std::int64_t kSize = 4;
inline constexpr std::int64_t kHeadSize = 8;
}  // namespace block

// The font-information block, right after the file header.
namespace font_information {
inline constexpr std::int64_t kFontType = 8;
inline constexpr std::int64_t kLineFeed = 9;
inline constexpr std::int64_t kAlternateGlyph = 10;
inline constexpr std::int64_t kDefaultLeft = 12;
inline constexpr std::int64_t kDefaultGlyphWidth = 13;
inline constexpr std::int64_t kDefaultAdvance = 14;
inline constexpr std::int64_t kEncoding = 15;
inline constexpr std::int64_t kGlyphOffset = 16;
inline constexpr std::int64_t kWidthOffset = 20;
inline constexpr std::int64_t kMapOffset = 24;
// Only in the long (0x20-byte) block.
inline constexpr std::int64_t kHeight = 28;
inline constexpr std::int64_t kWidth = 29;
inline constexpr std::int64_t kAscent = 30;
inline constexpr std::int64_t kExtra = 31;
inline constexpr std::int64_t kShortSize = 0x1C;
inline constexpr std::int64_t kLongSize = 0x20;
}  // namespace font_information

// The glyph block: its head, then the glyph cells back to back.
namespace glyph_block {
inline constexpr std::int64_t kCellWidth = 8;
inline constexpr std::int64_t kCellHeight = 9;
inline constexpr std::int64_t kCellSize = 10;
inline constexpr std::int64_t kBaseline = 12;
inline constexpr std::int64_t kMaxWidth = 13;
inline constexpr std::int64_t kBitsPerPixel = 14;
inline constexpr std::int64_t kOrientation = 15;
inline constexpr std::int64_t kHeadSize = 16;
}  // namespace glyph_block

// A width block: the glyph range it covers, the next block, then 3 bytes a glyph.
namespace width_block {
inline constexpr std::int64_t kFirstGlyph = 8;
inline constexpr std::int64_t kLastGlyph = 10;
inline constexpr std::int64_t kNextOffset = 12;
inline constexpr std::int64_t kHeadSize = 16;
inline constexpr std::int64_t kEntrySize = 3;
}  // namespace width_block

// A code-map block: the code range, the map type, the next block, then the type's data.
namespace map_block {
inline constexpr std::int64_t kFirstCode = 8;
inline constexpr std::int64_t kLastCode = 10;
inline constexpr std::int64_t kType = 12;
inline constexpr std::int64_t kNextOffset = 16;
inline constexpr std::int64_t kHeadSize = 20;
}  // namespace map_block

// How one chain of blocks is followed.
struct ChainRules {
  // Where each block keeps the stored offset of the next one; 0 there ends the chain.
  std::int64_t nextField = 0;
  // The bytes a block must have in the file before it is visited; covers nextField.
  std::int64_t headSize = 0;
  // Whether offsets are read as signed 32-bit values (a negative one is below the bias)
  // rather than unsigned ones.
  bool signedOffsets = false;
  // Whether a first offset of 0 means there is no chain at all. Otherwise the first offset
  // always names a block, and 0 there is an offset below the bias.
  bool zeroFirstIsEmpty = true;
  // Blocks may overlap, so a chain is not bounded by the file's size over the block size;
  // real fonts have a few hundred at most.
  std::size_t maxBlocks = std::size_t{1} << 16;
};

enum class ChainStop {
  End,            // a next offset of 0
  BelowBias,      // `value` is the stored offset, which cannot name a block
  Loop,           // `value` is the block position seen before
  TooManyBlocks,  // more than maxBlocks
  Beyond,         // `value` is the block position whose head the file does not hold
  Refused,        // the visitor returned false at block `value`
};

struct ChainWalk {
  ChainStop stop = ChainStop::End;
  std::int64_t value = 0;
};

// Visits each block of the chain that starts at the stored offset `first`, in chain order,
// with its position in the file; `visit(position)` returns false to stop. Every block's
// head is in the file when it is visited, no block is visited twice, and the walk ends.
template <typename Visit>
ChainWalk WalkChain(const ByteReader& in, std::int64_t first, const ChainRules& rules, Visit&& visit) {
  std::set<std::int64_t> visited;
  if (first == 0 && rules.zeroFirstIsEmpty) return {};
  std::int64_t offset = first;
  do {
    if (offset < kOffsetBias) return {ChainStop::BelowBias, offset};
    const std::int64_t at = offset - kOffsetBias;
    if (!visited.insert(at).second) return {ChainStop::Loop, at};
    if (visited.size() > rules.maxBlocks) return {ChainStop::TooManyBlocks, at};
    if (!in.Has(at, rules.headSize)) return {ChainStop::Beyond, at};
    if (!visit(at)) return {ChainStop::Refused, at};
    offset = rules.signedOffsets ? std::int64_t{*in.I32(at + rules.nextField)}
                                 : std::int64_t{*in.U32(at + rules.nextField)};
  } while (offset != 0);
  return {};
}

}  // namespace vireon::nftr
