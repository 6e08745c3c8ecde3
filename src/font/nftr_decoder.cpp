#include "font/nftr_decoder.h"

#include <array>
#include <cstring>
#include <sstream>

#include "font/byte_reader.h"
#include "font/font_file.h"
#include "font/nftr_layout.h"

namespace vireon {
namespace {

// Each byte of a 1-bit cell as its eight pixel values, most significant bit first.
constexpr auto kOneBitPixels = [] {
  std::array<std::array<std::uint8_t, 8>, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    for (int bit = 0; bit < 8; ++bit) table[static_cast<std::size_t>(byte)][static_cast<std::size_t>(bit)] = static_cast<std::uint8_t>(byte >> (7 - bit) & 1);
  }
  return table;
}();

namespace header = nftr::file_header;
namespace info = nftr::font_information;
namespace glyph_block = nftr::glyph_block;
namespace width_block = nftr::width_block;
namespace map_block = nftr::map_block;

constexpr std::int64_t kFileHeaderSize = header::kSize;
constexpr std::uint16_t kByteOrderMark = 0xFEFF;
constexpr std::int64_t kOffsetBias = nftr::kOffsetBias;

// Width and map blocks form chains; a first offset of 0 means the font has none.
constexpr nftr::ChainRules kWidthChain{.nextField = width_block::kNextOffset, .headSize = width_block::kHeadSize};
constexpr nftr::ChainRules kMapChain{.nextField = map_block::kNextOffset, .headSize = map_block::kHeadSize};

// A map or table entry of this value stands for "no glyph".
constexpr std::uint16_t kNoGlyph = 0xFFFF;

// Map entries are 16-bit and 0xFFFF means "no glyph", so no font can use more glyphs.
constexpr std::int64_t kMaxGlyphs = 0xFFFF;
// Direct maps need no data and blocks may share their tables, so a small file could
// otherwise expand into billions of mappings. No real font gives more codes than this,
// the classic reader's bound as well.
constexpr std::size_t kMaxMappings = std::size_t{1} << 20;

std::string Hex(std::int64_t value) {
  std::ostringstream text;
  text << "0x" << std::uppercase << std::hex << value;
  return text.str();
}

// Real files store each tag as a four-character code in a little-endian 32-bit value, so
// the bytes read backwards: "FNIF" for the font information, "PLGC", "HDWC", "PAMC". Some
// tools wrote the names the right way round; both spellings name the same section.
struct SectionTag {
  const char* stored;
  const char* named;
};
constexpr SectionTag kFontInformationTag{"FNIF", "FINF"};
constexpr SectionTag kGlyphTag{"PLGC", "CGLP"};
constexpr SectionTag kWidthTag{"HDWC", "CWDH"};
constexpr SectionTag kMapTag{"PAMC", "CMAP"};

std::string TagAt(const ByteReader& in, std::int64_t at) {
  const auto bytes = in.Bytes(at, 4);
  std::string tag;
  for (auto byte : bytes) tag += (byte >= 0x20 && byte < 0x7F) ? static_cast<char>(byte) : '?';
  return tag;
}

class Decoder {
 public:
  Decoder(std::span<const std::uint8_t> bytes, const std::string& name) : in_(bytes), name_(name) {}

  Result<DecodedFont> Decode() {
    font_.name = name_;
    if (!ReadFileHeader() || !ReadFontInformation() || !ReadGlyphs() || !ReadWidths() || !ReadMaps()) {
      return Result<DecodedFont>::Failure("Invalid NFTR file " + name_ + ": " + fault_);
    }
    TableCodes();
    return std::move(font_);
  }

 private:
  bool Fail(std::string fault) {
    fault_ = std::move(fault);
    return false;
  }

  // Only for positions already checked against the file's end.
  std::uint16_t U16(std::int64_t at) const { return *in_.U16(at); }
  std::uint32_t U32(std::int64_t at) const { return *in_.U32(at); }

  // Checks that a section with `tag` starts at `at`, that its head of `headSize` bytes is
  // there, and that the size it claims fits in the file. Returns the claimed size.
  std::optional<std::int64_t> Section(std::int64_t at, SectionTag tag, std::int64_t headSize, const char* what) {
    if (!in_.Has(at, headSize)) {
      Fail(std::string(what) + " at " + Hex(at) + " lies beyond the end of the file");
      return std::nullopt;
    }
    const std::string found = TagAt(in_, at);
    if (found != tag.stored && found != tag.named) {
      Fail(std::string(what) + " at " + Hex(at) + " has the tag \"" + found + "\", not \"" + tag.stored + "\"");
      return std::nullopt;
    }
    const std::int64_t size = U32(at + nftr::block::kSize);
    if (size < headSize || !in_.Has(at, size)) {
      Fail(std::string(what) + " at " + Hex(at) + " claims " + std::to_string(size) + " bytes, but " +
           (size < headSize ? "its head alone needs " + std::to_string(headSize)
                            : "the file ends at " + Hex(static_cast<std::int64_t>(in_.size()))));
      return std::nullopt;
    }
    return size;
  }

  // Turns an offset field into the file offset of the section it names.
  std::optional<std::int64_t> Target(std::uint32_t offset, const char* what) {
    if (offset < kOffsetBias) {
      Fail(std::string(what) + " offset " + Hex(offset) + " is below 8");
      return std::nullopt;
    }
    return std::int64_t{offset} - kOffsetBias;
  }

  bool ReadFileHeader() {
    if (!in_.Has(0, kFileHeaderSize)) {
      return Fail("the file is " + std::to_string(in_.size()) + " bytes long, shorter than the 16-byte file header");
    }
    if (TagAt(in_, header::kTag) != "RTFN") {
      return Fail("the file starts with \"" + TagAt(in_, header::kTag) + "\", not \"RTFN\"");
    }
    if (U16(header::kByteOrderMark) != kByteOrderMark) {
      return Fail("byte-order mark " + Hex(U16(header::kByteOrderMark)) + " is not 0xFEFF");
    }
    font_.version = U16(header::kVersion);
    if (font_.version != 0x0100 && font_.version != 0x0101 && font_.version != 0x0102) {
      return Fail("version " + Hex(font_.version) + " is not one of 0x100, 0x101, 0x102");
    }
    const std::int64_t fileSize = U32(header::kFileSize);
    if (fileSize > static_cast<std::int64_t>(in_.size())) {
      return Fail("the header claims " + std::to_string(fileSize) + " bytes, but the file holds " + std::to_string(in_.size()));
    }
    headerSize_ = U16(header::kHeaderSize);
    if (headerSize_ < kFileHeaderSize) return Fail("header size " + std::to_string(headerSize_) + " is below 16");
    return true;
  }

  bool ReadFontInformation() {
    const std::int64_t at = headerSize_;
    const auto size = Section(at, kFontInformationTag, info::kShortSize, "font information");
    if (!size) return false;
    if (*size != info::kShortSize && *size != info::kLongSize) {
      return Fail("font information at " + Hex(at) + " is " + Hex(*size) + " bytes long, not 0x1C or 0x20");
    }
    font_.fontInformationSize = static_cast<std::uint32_t>(*size);
    font_.fontType = *in_.U8(at + info::kFontType);
    font_.lineFeed = *in_.U8(at + info::kLineFeed);
    font_.alternateGlyph = U16(at + info::kAlternateGlyph);
    font_.defaultMetrics = {static_cast<std::int8_t>(*in_.U8(at + info::kDefaultLeft)), *in_.U8(at + info::kDefaultGlyphWidth),
                            *in_.U8(at + info::kDefaultAdvance)};
    font_.encodingByte = *in_.U8(at + info::kEncoding);
    if (font_.encodingByte > static_cast<std::uint8_t>(FontEncoding::Windows1252)) {
      return Fail("encoding " + std::to_string(font_.encodingByte) + " is not one of 0 (UTF-8), 1 (UTF-16), 2 (Shift-JIS), 3 (Windows-1252)");
    }
    font_.encoding = static_cast<FontEncoding>(font_.encodingByte);
    glyphOffset_ = U32(at + info::kGlyphOffset);
    widthOffset_ = U32(at + info::kWidthOffset);
    mapOffset_ = U32(at + info::kMapOffset);
    if (*size == info::kLongSize) {
      font_.height = *in_.U8(at + info::kHeight);
      font_.width = *in_.U8(at + info::kWidth);
      font_.ascent = *in_.U8(at + info::kAscent);
      font_.extra = *in_.U8(at + info::kExtra);
    }
    return true;
  }

  bool ReadGlyphs() {
    const auto at = Target(glyphOffset_, "glyph section");
    if (!at) return false;
    const auto size = Section(*at, kGlyphTag, glyph_block::kHeadSize, "glyph section");
    if (!size) return false;
    font_.cellWidth = *in_.U8(*at + glyph_block::kCellWidth);
    font_.cellHeight = *in_.U8(*at + glyph_block::kCellHeight);
    font_.cellSize = U16(*at + glyph_block::kCellSize);
    font_.baseline = *in_.U8(*at + glyph_block::kBaseline);
    font_.maxWidth = *in_.U8(*at + glyph_block::kMaxWidth);
    font_.bitsPerPixel = *in_.U8(*at + glyph_block::kBitsPerPixel);
    font_.orientation = *in_.U8(*at + glyph_block::kOrientation);
    const int bpp = font_.bitsPerPixel;
    if (bpp != 1 && bpp != 2 && bpp != 4) return Fail(std::to_string(bpp) + " bits per pixel is not 1, 2 or 4");
    if (font_.cellWidth == 0 || font_.cellHeight == 0) {
      return Fail("glyph cells of " + std::to_string(font_.cellWidth) + " x " + std::to_string(font_.cellHeight) + " pixels hold nothing");
    }
    const std::int64_t pixels = std::int64_t{font_.cellWidth} * font_.cellHeight;
    const std::int64_t needed = (pixels * bpp + 7) / 8;
    if (font_.cellSize < needed) {
      return Fail("glyph cells of " + std::to_string(font_.cellSize) + " bytes cannot hold " + std::to_string(font_.cellWidth) +
                  " x " + std::to_string(font_.cellHeight) + " pixels at " + std::to_string(bpp) + " bits (" +
                  std::to_string(needed) + " bytes)");
    }
    const std::int64_t count = (*size - glyph_block::kHeadSize) / font_.cellSize;
    if (count == 0) return Fail("the glyph section holds no glyph");
    if (count > kMaxGlyphs) return Fail("the glyph section claims " + std::to_string(count) + " glyphs, more than 16-bit maps can reach");
    const int mask = (1 << bpp) - 1;
    font_.glyphs.resize(static_cast<std::size_t>(count));
    // All cells in one block: one allocation for the font instead of one per glyph.
    std::vector<std::uint8_t>& cells = font_.cellPixels.Own();
    cells.resize(static_cast<std::size_t>(count * pixels));
    std::uint8_t* values = cells.data();
    for (std::int64_t g = 0; g < count; ++g, values += pixels) {
      const auto cell = in_.Bytes(*at + glyph_block::kHeadSize + g * font_.cellSize, font_.cellSize);
      // Pixels run on through the cell without padding at row ends, most significant bits first.
      std::int64_t i = 0;
      std::size_t byte = 0;
      if (bpp == 1) {
        // Eight pixels a byte, copied from a table of each byte's eight values.
        for (; i + 8 <= pixels; i += 8, ++byte) std::memcpy(values + i, kOneBitPixels[cell[byte]].data(), 8);
      }
      for (; i < pixels; ++byte) {
        for (int shift = 8 - bpp; shift >= 0 && i < pixels; shift -= bpp, ++i) {
          values[i] = static_cast<std::uint8_t>((cell[byte] >> shift) & mask);
        }
      }
      font_.glyphs[static_cast<std::size_t>(g)].metrics = font_.defaultMetrics;
    }
    if (font_.alternateGlyph >= count) {
      return Fail("the glyph for unknown codes, " + std::to_string(font_.alternateGlyph) + ", is beyond the " +
                  std::to_string(count) + " glyphs");
    }
    return true;
  }

  // Turns the end of a chain walk into the result: the fault it met, if any, as the
  // reader's message for `what`.
  bool ChainEnded(const nftr::ChainWalk& walk, const nftr::ChainRules& rules, const char* what) {
    switch (walk.stop) {
      case nftr::ChainStop::End:
        return true;
      case nftr::ChainStop::BelowBias:
        return Fail(std::string(what) + " offset " + Hex(walk.value) + " is below 8");
      case nftr::ChainStop::Loop:
        return Fail(std::string(what) + " chain loops back to offset " + Hex(walk.value));
      case nftr::ChainStop::TooManyBlocks:
        return Fail("the " + std::string(what) + " chain has more than " + std::to_string(rules.maxBlocks) + " blocks");
      case nftr::ChainStop::Beyond:
        return Fail(std::string(what) + " at " + Hex(walk.value) + " lies beyond the end of the file");
      case nftr::ChainStop::Refused:
        return false;
    }
    return false;
  }

  // A font without width sections (offset 0) uses its default widths.
  bool ReadWidths() {
    const auto glyphCount = static_cast<std::int64_t>(font_.glyphs.size());
    const auto walk = nftr::WalkChain(in_, widthOffset_, kWidthChain, [&](std::int64_t at) {
      const auto size = Section(at, kWidthTag, width_block::kHeadSize, "width section");
      if (!size) return false;
      const std::int64_t first = U16(at + width_block::kFirstGlyph);
      const std::int64_t last = U16(at + width_block::kLastGlyph);
      if (last < first) {
        return Fail("width section at " + Hex(at) + " ends at glyph " + std::to_string(last) + ", before its first, " + std::to_string(first));
      }
      if (last >= glyphCount) {
        return Fail("width section at " + Hex(at) + " covers glyph " + std::to_string(last) + ", beyond the " +
                    std::to_string(glyphCount) + " glyphs");
      }
      const std::int64_t count = last - first + 1;
      if (width_block::kHeadSize + count * width_block::kEntrySize > *size) {
        return Fail("width section at " + Hex(at) + " claims " + std::to_string(count) + " entries that its " +
                    std::to_string(*size) + " bytes do not hold");
      }
      for (std::int64_t i = 0; i < count; ++i) {
        const auto entry = in_.Bytes(at + width_block::kHeadSize + i * width_block::kEntrySize, width_block::kEntrySize);
        auto& glyph = font_.glyphs[static_cast<std::size_t>(first + i)];
        glyph.metrics = {static_cast<std::int8_t>(entry[0]), entry[1], entry[2]};
        glyph.hasWidthEntry = true;
      }
      return true;
    });
    return ChainEnded(walk, kWidthChain, "width section");
  }

  bool Map(std::int64_t at, std::uint32_t code, std::uint32_t glyph) {
    if (glyph == kNoGlyph) return true;
    if (font_.mappings.size() == kMaxMappings) {
      return Fail("the character maps give more than " + std::to_string(kMaxMappings) + " codes");
    }
    if (glyph >= font_.glyphs.size()) {
      return Fail("character map at " + Hex(at) + " sends code " + Hex(code) + " to glyph " + std::to_string(glyph) +
                  ", beyond the " + std::to_string(font_.glyphs.size()) + " glyphs");
    }
    font_.mappings.push_back({static_cast<std::uint16_t>(code), glyph});
    ++font_.glyphs[glyph].codeCount;
    return true;
  }

  // The mappings grouped by glyph into one table, each glyph's in chain order: a counting
  // sort, since the maps give codes in any glyph order.
  void TableCodes() {
    std::uint32_t start = 0;
    for (DecodedGlyph& glyph : font_.glyphs) {
      glyph.codesStart = start;
      start += glyph.codeCount;
    }
    std::vector<std::uint16_t> table(font_.mappings.size());
    std::vector<std::uint32_t> next(font_.glyphs.size());
    for (std::size_t g = 0; g < font_.glyphs.size(); ++g) next[g] = font_.glyphs[g].codesStart;
    for (const CodeMapping& mapping : font_.mappings) table[next[mapping.glyph]++] = mapping.code;
    font_.codes = GlyphCodeTable(std::move(table));
  }

  bool ReadMaps() {
    const auto walk = nftr::WalkChain(in_, mapOffset_, kMapChain, [&](std::int64_t at) { return ReadMap(at); });
    return ChainEnded(walk, kMapChain, "character map");
  }

  bool ReadMap(std::int64_t at) {
    const auto size = Section(at, kMapTag, map_block::kHeadSize, "character map");
    if (!size) return false;
    const std::uint32_t first = U16(at + map_block::kFirstCode);
    const std::uint32_t last = U16(at + map_block::kLastCode);
    const std::uint16_t type = U16(at + map_block::kType);
    const std::int64_t data = at + map_block::kHeadSize;
    const std::int64_t end = at + *size;
    if (type <= 1 && last < first) {
      return Fail("character map at " + Hex(at) + " ends at code " + Hex(last) + ", before its first, " + Hex(first));
    }
    switch (type) {
      case 0: {
        if (data + 2 > end) return Fail("character map at " + Hex(at) + " has no room for its first glyph");
        const std::uint32_t firstGlyph = U16(data);
        for (std::uint32_t code = first; code <= last; ++code) {
          if (!Map(at, code, firstGlyph + (code - first))) return false;
        }
        break;
      }
      case 1: {
        const std::int64_t count = std::int64_t{last} - first + 1;
        if (data + count * 2 > end) {
          return Fail("character map at " + Hex(at) + " lists " + std::to_string(count) + " glyphs that its " +
                      std::to_string(*size) + " bytes do not hold");
        }
        for (std::int64_t i = 0; i < count; ++i) {
          if (!Map(at, first + static_cast<std::uint32_t>(i), U16(data + i * 2))) return false;
        }
        break;
      }
      case 2: {
        if (data + 2 > end) return Fail("character map at " + Hex(at) + " has no room for its pair count");
        const std::int64_t count = U16(data);
        if (data + 2 + count * 4 > end) {
          return Fail("character map at " + Hex(at) + " lists " + std::to_string(count) + " pairs that its " +
                      std::to_string(*size) + " bytes do not hold");
        }
        for (std::int64_t i = 0; i < count; ++i) {
          if (!Map(at, U16(data + 2 + i * 4), U16(data + 4 + i * 4))) return false;
        }
        break;
      }
      default:
        return Fail("character map at " + Hex(at) + " has type " + std::to_string(type) + ", not 0, 1 or 2");
    }
    return true;
  }

  ByteReader in_;
  const std::string& name_;
  std::string fault_;
  DecodedFont font_;
  std::int64_t headerSize_ = kFileHeaderSize;
  std::uint32_t glyphOffset_ = 0, widthOffset_ = 0, mapOffset_ = 0;
};

}  // namespace

std::optional<std::uint32_t> DecodedFont::GlyphForCode(std::uint16_t code) const {
  for (const auto& mapping : mappings) {
    if (mapping.code == code) return mapping.glyph;
  }
  return std::nullopt;
}

Result<DecodedFont> DecodeNftr(std::span<const std::uint8_t> bytes, const std::string& name) {
  return Decoder(bytes, name).Decode();
}

Result<DecodedFont> DecodeNftrFile(const std::string& path) {
  Result<std::vector<std::uint8_t>> bytes = ReadFontFile(path);
  if (!bytes) return Result<DecodedFont>::Failure(bytes.error());
  return DecodeNftr(bytes.value(), path);
}

}  // namespace vireon
