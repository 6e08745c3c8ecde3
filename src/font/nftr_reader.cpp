#include <cstdio>
#include <cmath>
#include <sstream>

#include "font/byte_reader.h"
#include "font/font_file.h"
#include "font/nftr_layout.h"
#include "font/nftr_font.h"

namespace vireon {
namespace {

// Where the classic layout finds its fields. It follows no offset to the leading blocks:
// the font information is taken to be the short block right after the file header and
// the glyph block to follow it, and the glyph records to start one byte before the end of
// the glyph block's head (so at 59, not 60).
constexpr std::int64_t kFontInformationAt = nftr::file_header::kSize;
constexpr std::int64_t kGlyphBlockAt = kFontInformationAt + nftr::font_information::kShortSize;
constexpr std::int64_t kHeaderTagOffset = nftr::file_header::kTag;
constexpr std::int64_t kWidthOffsetField = kFontInformationAt + nftr::font_information::kWidthOffset;
constexpr std::int64_t kMapOffsetField = kFontInformationAt + nftr::font_information::kMapOffset;
constexpr std::int64_t kGlyphSectionSizeField = kGlyphBlockAt + nftr::block::kSize;
constexpr std::int64_t kCellWidthField = kGlyphBlockAt + nftr::glyph_block::kCellWidth;
constexpr std::int64_t kCellHeightField = kGlyphBlockAt + nftr::glyph_block::kCellHeight;
constexpr std::int64_t kGlyphByteSizeField = kGlyphBlockAt + nftr::glyph_block::kCellSize;
constexpr std::int64_t kFirstRecordOffset = kGlyphBlockAt + nftr::glyph_block::kHeadSize - 1;
static_assert(kFirstRecordOffset == 59);

constexpr std::int64_t kOffsetBias = nftr::kOffsetBias;

constexpr std::int64_t kWidthHeadSize = nftr::width_block::kHeadSize;
constexpr std::int64_t kWidthEntrySize = nftr::width_block::kEntrySize;

// The classic reader takes the 16-bit value after a map block's head as part of it: the
// first glyph (types 0 and 1) or the pair count (type 2).
constexpr std::int64_t kMapFirstValueField = nftr::map_block::kHeadSize;
constexpr std::int64_t kMapHeadSize = kMapFirstValueField + 2;

// The classic count divides by the glyph size after taking 18 bytes of header.
constexpr double kClassicGlyphHeaderBytes = 18.0;

// No real font maps more codes than UTF-16 has code units many times over; a chain that
// claims more is refused before it is expanded.
constexpr std::int64_t kMaxMapPairs = 1 << 20;
// Character maps name glyphs by 16-bit indices, so no font needs more glyphs than this.
// Without the bound a file of one-byte records would become tens of millions of glyphs,
// each with its own pattern: gigabytes, and a preview that never finishes.
constexpr std::int64_t kMaxGlyphs = 1 << 16;
// Map blocks after the first are followed until a next offset of 0; the first offset
// always names a block, even when it is 0.
constexpr nftr::ChainRules kMapChain{
    .nextField = nftr::map_block::kNextOffset, .headSize = kMapHeadSize, .signedOffsets = true, .zeroFirstIsEmpty = false};

std::string Hex(std::int64_t value) {
  std::ostringstream text;
  text << "0x" << std::uppercase << std::hex << value;
  return text.str();
}

class Reader {
 public:
  Reader(std::span<const std::uint8_t> bytes, const std::string& name) : in_(bytes), name_(name) {}

  Result<NftrFont> Read() {
    NftrFont font;
    if (!ReadHeaders(font) || !ReadGlyphs(font) || !ReadWidths(font) || !ReadMaps(font)) {
      return Result<NftrFont>::Failure("Invalid NFTR file " + name_ + ": " + fault_);
    }
    return font;
  }

 private:
  bool Fail(std::string fault) {
    fault_ = std::move(fault);
    return false;
  }

  bool ReadHeaders(NftrFont& font) {
    if (!in_.Has(0, kFirstRecordOffset)) {
      return Fail("the file is " + std::to_string(in_.size()) + " bytes long, shorter than the " +
                  std::to_string(kFirstRecordOffset) + "-byte header");
    }
    const auto tag = in_.Bytes(kHeaderTagOffset, 4);
    font.headerTag.assign(tag.begin(), tag.end());
    font.widthOffset = *in_.I32(kWidthOffsetField);
    font.mapOffset = *in_.I32(kMapOffsetField);
    font.glyphSectionSize = *in_.I32(kGlyphSectionSizeField);
    font.cellWidth = *in_.U8(kCellWidthField);
    font.cellHeight = *in_.U8(kCellHeightField);
    font.glyphByteSize = *in_.I16(kGlyphByteSizeField);
    return true;
  }

  bool ReadGlyphs(NftrFont& font) {
    const std::int64_t g = font.glyphByteSize;
    if (g <= 0) return Fail("glyph byte size is " + std::to_string(g) + ", it must be at least 1");
    const double n = (static_cast<double>(font.glyphSectionSize) - kClassicGlyphHeaderBytes) / static_cast<double>(g);
    if (n < 0) return Fail("glyph section size " + std::to_string(font.glyphSectionSize) + " is too small to hold its header");
    // Ties go to the even neighbour (the default rounding mode), so 9.5 gives 10 and 10.5 gives 10.
    const auto total = static_cast<std::int64_t>(std::nearbyint(n));
    const auto records = static_cast<std::int64_t>(std::floor(n));
    const std::int64_t end = kFirstRecordOffset + records * g;
    if (!in_.Has(kFirstRecordOffset, records * g)) {
      return Fail("the glyph section claims " + std::to_string(records) + " glyphs of " + std::to_string(g) +
                  " bytes, ending at offset " + Hex(end) + ", but the file ends at " + Hex(static_cast<std::int64_t>(in_.size())));
    }
    if (total > kMaxGlyphs) {
      return Fail("the glyph section holds " + std::to_string(total) + " glyphs, more than the " + std::to_string(kMaxGlyphs) +
                  " a font can map");
    }
    // The records lie one after another in the file, so they are kept as one block.
    const auto block = in_.Bytes(kFirstRecordOffset, records * g);
    font.glyphs = GlyphPatternList::FromRecords({block.begin(), block.end()}, static_cast<std::size_t>(g),
                                                static_cast<std::size_t>(records), static_cast<std::size_t>(total) + 1);
    font.recordCount = static_cast<std::int32_t>(records);
    return true;
  }

  // A count of entries from a first and last 16-bit value. A range that crosses 0x8000
  // would be negative in signed arithmetic; it is read as the unsigned range it encodes.
  static std::int64_t RangeCount(std::int16_t first, std::int16_t last) {
    const std::int64_t signedCount = std::int64_t{last} - first + 1;
    if (signedCount >= 0) return signedCount;
    return std::int64_t{static_cast<std::uint16_t>(last)} - static_cast<std::uint16_t>(first) + 1;
  }

  bool ReadWidths(NftrFont& font) {
    const std::int64_t at = std::int64_t{font.widthOffset} - kOffsetBias;
    if (font.widthOffset < kOffsetBias) return Fail("width section offset " + Hex(font.widthOffset) + " is below 8");
    if (!in_.Has(at, kWidthHeadSize)) return Fail("width section at " + Hex(at) + " lies beyond the end of the file");
    // Only the first width block is read; its next offset is kept but not followed.
    font.widthFirstIndex = *in_.I16(at + nftr::width_block::kFirstGlyph);
    font.widthLastIndex = *in_.I16(at + nftr::width_block::kLastGlyph);
    font.widthNextOffset = *in_.I32(at + nftr::width_block::kNextOffset);
    const std::int64_t count = RangeCount(font.widthFirstIndex, font.widthLastIndex);
    if (count < 0) {
      return Fail("width section at " + Hex(at) + " ends at index " + std::to_string(font.widthLastIndex) +
                  ", before its first index " + std::to_string(font.widthFirstIndex));
    }
    if (!in_.Has(at + kWidthHeadSize, count * kWidthEntrySize)) {
      return Fail("width section at " + Hex(at) + " claims " + std::to_string(count) + " entries that the file does not hold");
    }
    font.widths.assign(static_cast<std::size_t>(count) + 1, WidthEntry{});
    for (std::int64_t i = 1; i <= count; ++i) {
      const auto entry = in_.Bytes(at + kWidthHeadSize + (i - 1) * kWidthEntrySize, kWidthEntrySize);
      font.widths[static_cast<std::size_t>(i)] = WidthEntry{entry[0], entry[1], entry[2]};
    }
    return true;
  }

  bool ReadMaps(NftrFont& font) {
    std::int64_t pairsSoFar = 0;
    const nftr::ChainWalk walk = nftr::WalkChain(in_, font.mapOffset, kMapChain, [&](std::int64_t at) {
      CharMapBlock block;
      block.firstCode = *in_.I16(at + nftr::map_block::kFirstCode);
      block.lastCode = *in_.I16(at + nftr::map_block::kLastCode);
      block.mapType = *in_.I16(at + nftr::map_block::kType);
      block.nextOffset = *in_.I32(at + nftr::map_block::kNextOffset);
      block.firstValue = *in_.I16(at + kMapFirstValueField);
      if (!ExpandMap(block, at, pairsSoFar)) return false;
      font.charMap.push_back(std::move(block));
      return true;
    });
    switch (walk.stop) {
      case nftr::ChainStop::End:
        return true;
      case nftr::ChainStop::BelowBias:
        return Fail("character map offset " + Hex(walk.value) + " is below 8");
      case nftr::ChainStop::Loop:
        return Fail("character map chain loops back to offset " + Hex(walk.value));
      case nftr::ChainStop::TooManyBlocks:
        return Fail("the character map chain has more than " + std::to_string(kMapChain.maxBlocks) + " blocks");
      case nftr::ChainStop::Beyond:
        return Fail("character map at " + Hex(walk.value) + " lies beyond the end of the file");
      case nftr::ChainStop::Refused:
        return false;
    }
    return false;
  }

  bool ExpandMap(CharMapBlock& block, std::int64_t at, std::int64_t& pairsSoFar) {
    const std::int64_t data = at + kMapHeadSize;
    std::int64_t n = 0;
    switch (block.mapType) {
      case 0:
      case 1:
        n = RangeCount(block.firstCode, block.lastCode);
        if (n < 0) return Fail("character map at " + Hex(at) + " ends before its first code");
        break;
      case 2:
        // The pair count is an unsigned 16-bit field in practice; read negative values that way.
        n = static_cast<std::uint16_t>(block.firstValue);
        break;
      default:
        return true;  // an unknown type has no pair list; the chain goes on
    }
    if (block.mapType == 1 && n > 1 && !in_.Has(data, (n - 1) * 2)) {
      return Fail("character map at " + Hex(at) + " lists " + std::to_string(n) + " glyphs that the file does not hold");
    }
    if (block.mapType == 2 && !in_.Has(data, n * 4)) {
      return Fail("character map at " + Hex(at) + " lists " + std::to_string(n) + " pairs that the file does not hold");
    }
    pairsSoFar += n;
    if (pairsSoFar > kMaxMapPairs) {
      return Fail("the character maps claim more than " + std::to_string(kMaxMapPairs) + " entries");
    }

    std::vector<CodePair> pairs(static_cast<std::size_t>(n) + 1);
    for (std::int64_t i = 1; i <= n; ++i) {
      CodePair& pair = pairs[static_cast<std::size_t>(i)];
      switch (block.mapType) {
        case 0:
          pair.code = static_cast<std::int16_t>(block.firstCode + i - 1);
          // Indices past 0x7FFF wrap negative and so never match a glyph position.
          pair.glyph = static_cast<std::int16_t>(block.firstValue + i - 1);
          break;
        case 1:
          pair.code = static_cast<std::int16_t>(block.firstCode + i - 1);
          // The first table entry sits in the firstValue field itself.
          pair.glyph = i == 1 ? block.firstValue : *in_.I16(data + (i - 2) * 2);
          break;
        default:
          pair.code = *in_.I16(data + (i - 1) * 4);
          pair.glyph = *in_.I16(data + (i - 1) * 4 + 2);
          break;
      }
    }
    block.pairs = std::move(pairs);
    return true;
  }

  ByteReader in_;
  const std::string& name_;
  std::string fault_;
};

}  // namespace

Result<NftrFont> ReadNftrBytes(std::span<const std::uint8_t> bytes, const std::string& name) {
  return Reader(bytes, name).Read();
}

Result<NftrFont> ReadNftr(const std::string& path) {
  Result<std::vector<std::uint8_t>> bytes = ReadFontFile(path);
  if (!bytes) return Result<NftrFont>::Failure(bytes.error());
  return ReadNftrBytes(bytes.value(), path);
}

namespace {

// The header tag as readable text: bytes outside printable ASCII as \xNN.
std::string PrintableTag(const std::string& tag) {
  std::string text;
  for (const char c : tag) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      text += c;
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      text += escape;
    }
  }
  return text;
}

}  // namespace

Result<NftrFont> ReadUsableNftr(const std::string& path) {
  Result<std::vector<std::uint8_t>> bytes = ReadFontFile(path);
  if (!bytes) return Result<NftrFont>::Failure(bytes.error());
  return ReadUsableNftrBytes(bytes.value(), path);
}

Result<NftrFont> ReadUsableNftrBytes(std::span<const std::uint8_t> content, const std::string& path) {
  // Another tag is told before the layout is read: a picture chosen by mistake would
  // otherwise be refused for whatever field of its bytes first fails the layout, which
  // says nothing to the user, and the format-true decoder names the tag too.
  constexpr std::size_t kTagSize = 4;
  if (content.size() >= kTagSize) {
    const std::string tag(content.begin(), content.begin() + kTagSize);
    if (tag != "RTFN") {
      return Result<NftrFont>::Failure("Not an NFTR font " + path + ": the file starts with \"" + PrintableTag(tag) +
                                       "\", not \"RTFN\"");
    }
  }
  return ReadNftrBytes(content, path);
}

}  // namespace vireon
