#include "font/nftr_decoder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "font/byte_reader.h"

namespace vireon {
namespace {

// File header: tag, byte-order mark, version, file size, header size, section count.
constexpr std::int64_t kFileHeaderSize = 16;
constexpr std::uint16_t kByteOrderMark = 0xFEFF;

// Every section starts with a 4-byte tag and a 32-bit size that counts the tag too.
constexpr std::int64_t kSectionHeadSize = 8;
// Offsets stored in the file point this many bytes past the start of their section.
constexpr std::int64_t kOffsetBias = 8;

constexpr std::uint32_t kShortFontInformation = 0x1C;
constexpr std::uint32_t kLongFontInformation = 0x20;

// The glyph section's own fields end at 16; the cells follow.
constexpr std::int64_t kGlyphHeadSize = 16;
constexpr std::int64_t kWidthHeadSize = 16;
constexpr std::int64_t kWidthEntrySize = 3;
constexpr std::int64_t kMapHeadSize = 20;

// A map or table entry of this value stands for "no glyph".
constexpr std::uint16_t kNoGlyph = 0xFFFF;

constexpr std::uintmax_t kMaxFontFileBytes = 64u << 20;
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
    return std::move(font_);
  }

 private:
  bool Fail(std::string fault) {
    fault_ = std::move(fault);
    return false;
  }

  std::uint16_t U16(std::int64_t at) const { return static_cast<std::uint16_t>(*in_.I16(at)); }
  std::uint32_t U32(std::int64_t at) const { return static_cast<std::uint32_t>(*in_.I32(at)); }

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
    const std::int64_t size = U32(at + 4);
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
    if (TagAt(in_, 0) != "RTFN") return Fail("the file starts with \"" + TagAt(in_, 0) + "\", not \"RTFN\"");
    if (U16(4) != kByteOrderMark) return Fail("byte-order mark " + Hex(U16(4)) + " is not 0xFEFF");
    font_.version = U16(6);
    if (font_.version != 0x0100 && font_.version != 0x0101 && font_.version != 0x0102) {
      return Fail("version " + Hex(font_.version) + " is not one of 0x100, 0x101, 0x102");
    }
    const std::int64_t fileSize = U32(8);
    if (fileSize > static_cast<std::int64_t>(in_.size())) {
      return Fail("the header claims " + std::to_string(fileSize) + " bytes, but the file holds " + std::to_string(in_.size()));
    }
    headerSize_ = U16(12);
    if (headerSize_ < kFileHeaderSize) return Fail("header size " + std::to_string(headerSize_) + " is below 16");
    return true;
  }

  bool ReadFontInformation() {
    const std::int64_t at = headerSize_;
    const auto size = Section(at, kFontInformationTag, kShortFontInformation, "font information");
    if (!size) return false;
    if (*size != kShortFontInformation && *size != kLongFontInformation) {
      return Fail("font information at " + Hex(at) + " is " + Hex(*size) + " bytes long, not 0x1C or 0x20");
    }
    font_.fontInformationSize = static_cast<std::uint32_t>(*size);
    font_.fontType = *in_.U8(at + 8);
    font_.lineFeed = *in_.U8(at + 9);
    font_.alternateGlyph = U16(at + 10);
    font_.defaultMetrics = {static_cast<std::int8_t>(*in_.U8(at + 12)), *in_.U8(at + 13), *in_.U8(at + 14)};
    font_.encodingByte = *in_.U8(at + 15);
    if (font_.encodingByte > static_cast<std::uint8_t>(FontEncoding::Windows1252)) {
      return Fail("encoding " + std::to_string(font_.encodingByte) + " is not one of 0 (UTF-8), 1 (UTF-16), 2 (Shift-JIS), 3 (Windows-1252)");
    }
    font_.encoding = static_cast<FontEncoding>(font_.encodingByte);
    glyphOffset_ = U32(at + 16);
    widthOffset_ = U32(at + 20);
    mapOffset_ = U32(at + 24);
    if (*size == kLongFontInformation) {
      font_.height = *in_.U8(at + 28);
      font_.width = *in_.U8(at + 29);
      font_.ascent = *in_.U8(at + 30);
      font_.extra = *in_.U8(at + 31);
    }
    return true;
  }

  bool ReadGlyphs() {
    const auto at = Target(glyphOffset_, "glyph section");
    if (!at) return false;
    const auto size = Section(*at, kGlyphTag, kGlyphHeadSize, "glyph section");
    if (!size) return false;
    font_.cellWidth = *in_.U8(*at + 8);
    font_.cellHeight = *in_.U8(*at + 9);
    font_.cellSize = U16(*at + 10);
    font_.baseline = *in_.U8(*at + 12);
    font_.maxWidth = *in_.U8(*at + 13);
    font_.bitsPerPixel = *in_.U8(*at + 14);
    font_.orientation = *in_.U8(*at + 15);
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
    const std::int64_t count = (*size - kGlyphHeadSize) / font_.cellSize;
    if (count == 0) return Fail("the glyph section holds no glyph");
    if (count > kMaxGlyphs) return Fail("the glyph section claims " + std::to_string(count) + " glyphs, more than 16-bit maps can reach");
    const int mask = (1 << bpp) - 1;
    font_.glyphs.resize(static_cast<std::size_t>(count));
    for (std::int64_t g = 0; g < count; ++g) {
      const auto cell = in_.Bytes(*at + kGlyphHeadSize + g * font_.cellSize, font_.cellSize);
      auto& values = font_.glyphs[static_cast<std::size_t>(g)].pixels;
      values.resize(static_cast<std::size_t>(pixels));
      // Pixels run on through the cell without padding at row ends, most significant bits first.
      for (std::int64_t i = 0; i < pixels; ++i) {
        const std::int64_t bit = i * bpp;
        const int shift = 8 - bpp - static_cast<int>(bit % 8);
        values[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((cell[static_cast<std::size_t>(bit / 8)] >> shift) & mask);
      }
      font_.glyphs[static_cast<std::size_t>(g)].metrics = font_.defaultMetrics;
    }
    if (font_.alternateGlyph >= count) {
      return Fail("the glyph for unknown codes, " + std::to_string(font_.alternateGlyph) + ", is beyond the " +
                  std::to_string(count) + " glyphs");
    }
    return true;
  }

  // Width sections form a chain; a font without one (offset 0) uses its default widths.
  bool ReadWidths() {
    std::set<std::int64_t> visited;
    const auto glyphCount = static_cast<std::int64_t>(font_.glyphs.size());
    for (std::uint32_t offset = widthOffset_; offset != 0;) {
      const auto at = Target(offset, "width section");
      if (!at) return false;
      if (!visited.insert(*at).second) return Fail("width section chain loops back to offset " + Hex(*at));
      const auto size = Section(*at, kWidthTag, kWidthHeadSize, "width section");
      if (!size) return false;
      const std::int64_t first = U16(*at + 8);
      const std::int64_t last = U16(*at + 10);
      offset = U32(*at + 12);
      if (last < first) {
        return Fail("width section at " + Hex(*at) + " ends at glyph " + std::to_string(last) + ", before its first, " + std::to_string(first));
      }
      if (last >= glyphCount) {
        return Fail("width section at " + Hex(*at) + " covers glyph " + std::to_string(last) + ", beyond the " +
                    std::to_string(glyphCount) + " glyphs");
      }
      const std::int64_t count = last - first + 1;
      if (kWidthHeadSize + count * kWidthEntrySize > *size) {
        return Fail("width section at " + Hex(*at) + " claims " + std::to_string(count) + " entries that its " +
                    std::to_string(*size) + " bytes do not hold");
      }
      for (std::int64_t i = 0; i < count; ++i) {
        const auto entry = in_.Bytes(*at + kWidthHeadSize + i * kWidthEntrySize, kWidthEntrySize);
        auto& glyph = font_.glyphs[static_cast<std::size_t>(first + i)];
        glyph.metrics = {static_cast<std::int8_t>(entry[0]), entry[1], entry[2]};
        glyph.hasWidthEntry = true;
      }
    }
    return true;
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
    font_.glyphs[glyph].codes.push_back(static_cast<std::uint16_t>(code));
    return true;
  }

  bool ReadMaps() {
    std::set<std::int64_t> visited;
    for (std::uint32_t offset = mapOffset_; offset != 0;) {
      const auto at = Target(offset, "character map");
      if (!at) return false;
      if (!visited.insert(*at).second) return Fail("character map chain loops back to offset " + Hex(*at));
      const auto size = Section(*at, kMapTag, kMapHeadSize, "character map");
      if (!size) return false;
      const std::uint32_t first = U16(*at + 8);
      const std::uint32_t last = U16(*at + 10);
      const std::uint16_t type = U16(*at + 12);
      offset = U32(*at + 16);
      const std::int64_t data = *at + kMapHeadSize;
      const std::int64_t end = *at + *size;
      if (type <= 1 && last < first) {
        return Fail("character map at " + Hex(*at) + " ends at code " + Hex(last) + ", before its first, " + Hex(first));
      }
      switch (type) {
        case 0: {
          if (data + 2 > end) return Fail("character map at " + Hex(*at) + " has no room for its first glyph");
          const std::uint32_t firstGlyph = U16(data);
          for (std::uint32_t code = first; code <= last; ++code) {
            if (!Map(*at, code, firstGlyph + (code - first))) return false;
          }
          break;
        }
        case 1: {
          const std::int64_t count = std::int64_t{last} - first + 1;
          if (data + count * 2 > end) {
            return Fail("character map at " + Hex(*at) + " lists " + std::to_string(count) + " glyphs that its " +
                        std::to_string(*size) + " bytes do not hold");
          }
          for (std::int64_t i = 0; i < count; ++i) {
            if (!Map(*at, first + static_cast<std::uint32_t>(i), U16(data + i * 2))) return false;
          }
          break;
        }
        case 2: {
          if (data + 2 > end) return Fail("character map at " + Hex(*at) + " has no room for its pair count");
          const std::int64_t count = U16(data);
          if (data + 2 + count * 4 > end) {
            return Fail("character map at " + Hex(*at) + " lists " + std::to_string(count) + " pairs that its " +
                        std::to_string(*size) + " bytes do not hold");
          }
          for (std::int64_t i = 0; i < count; ++i) {
            if (!Map(*at, U16(data + 2 + i * 4), U16(data + 4 + i * 4))) return false;
          }
          break;
        }
        default:
          return Fail("character map at " + Hex(*at) + " has type " + std::to_string(type) + ", not 0, 1 or 2");
      }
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
  std::error_code status;
  if (std::filesystem::is_directory(path, status)) return Result<DecodedFont>::Failure("Cannot open " + path + ": it is a folder");
  std::ifstream file(path, std::ios::binary);
  if (!file) return Result<DecodedFont>::Failure("Cannot open " + path + ": " + std::strerror(errno));
  file.seekg(0, std::ios::end);
  const std::streamoff length = file.tellg();
  if (length < 0) return Result<DecodedFont>::Failure("Cannot read " + path + ": it is not a regular file");
  if (static_cast<std::uintmax_t>(length) > kMaxFontFileBytes) {
    return Result<DecodedFont>::Failure("Invalid NFTR file " + path + ": " + std::to_string(length) + " bytes is far larger than any font");
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  file.seekg(0, std::ios::beg);
  if (!file.read(reinterpret_cast<char*>(bytes.data()), length)) {
    return Result<DecodedFont>::Failure("Cannot read " + path + ": " + std::strerror(errno));
  }
  return DecodeNftr(bytes, path);
}

}  // namespace vireon
