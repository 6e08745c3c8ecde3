#include "platform/picture_completeness.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

namespace vireon {
namespace {

using Bytes = std::span<const std::uint8_t>;

// BMP: a 14-byte file header ("BM", file size, reserved, offset of the pixels), then an
// information header whose first 32-bit field is its own size. 12 bytes is the old core
// header with 16-bit sizes and 3-byte palette entries; the longer ones share their first
// 40 bytes.
constexpr std::size_t kBmpFileHeaderSize = 14;
constexpr std::size_t kBmpCoreHeaderSize = 12;
constexpr std::size_t kBmpInfoHeaderSize = 40;
constexpr std::uint32_t kBmpUncompressed = 0;
constexpr std::uint32_t kBmpRle8 = 1;
constexpr std::uint32_t kBmpRle4 = 2;
constexpr std::uint32_t kBmpBitFields = 3;
constexpr std::uint32_t kBmpAlphaBitFields = 6;

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t Le16(Bytes b, std::size_t at) { return b[at] | (std::uint32_t{b[at + 1]} << 8); }
std::uint32_t Le32(Bytes b, std::size_t at) { return Le16(b, at) | (Le16(b, at + 2) << 16); }
std::uint32_t Be32(Bytes b, std::size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}

struct BmpLayout {
  std::int64_t width = 0;
  std::int64_t height = 0;  // rows, whichever way they run
  std::uint32_t bitsPerPixel = 0;
  std::uint32_t compression = kBmpUncompressed;
  std::int64_t paletteEnd = 0;
  std::int64_t pixelsAt = 0;
};

// Walks run-length data to its end-of-picture code. Each code is two bytes: a count and a
// value, or 0 and an escape (0 end of line, 1 end of picture, 2 a move of two more bytes,
// 3 and up that many literal pixels, padded to an even number of bytes).
bool RunLengthDataIsWhole(Bytes bytes, std::size_t at, bool fourBit) {
  while (at + 2 <= bytes.size()) {
    const std::uint8_t count = bytes[at];
    const std::uint8_t value = bytes[at + 1];
    at += 2;
    if (count != 0) continue;
    if (value == 1) return true;
    if (value == 0) continue;
    if (value == 2) {
      at += 2;
      continue;
    }
    std::size_t literal = fourBit ? (value + 1u) / 2u : value;
    literal += literal % 2;
    at += literal;
  }
  return false;
}

std::optional<std::string> BmpProblem(Bytes bytes) {
  const auto endsIn = [](const char* part) { return std::optional<std::string>(std::string("the file ends inside its ") + part); };
  if (bytes.size() < kBmpFileHeaderSize + 4) return endsIn("header");
  const std::size_t infoSize = Le32(bytes, kBmpFileHeaderSize);
  if (infoSize < kBmpCoreHeaderSize || infoSize > bytes.size() - kBmpFileHeaderSize) return endsIn("header");

  BmpLayout layout;
  const std::size_t info = kBmpFileHeaderSize;
  std::size_t paletteEntrySize = 4;
  if (infoSize == kBmpCoreHeaderSize) {
    layout.width = Le16(bytes, info + 4);
    layout.height = static_cast<std::int16_t>(Le16(bytes, info + 6));
    layout.bitsPerPixel = Le16(bytes, info + 10);
    paletteEntrySize = 3;
  } else {
    if (infoSize < 16) return std::nullopt;
    layout.width = static_cast<std::int32_t>(Le32(bytes, info + 4));
    layout.height = static_cast<std::int32_t>(Le32(bytes, info + 8));
    layout.bitsPerPixel = Le16(bytes, info + 14);
    if (infoSize >= 20) layout.compression = Le32(bytes, info + 16);
  }
  layout.height = std::llabs(layout.height);
  if (layout.width <= 0 || layout.height == 0 || layout.bitsPerPixel == 0 || layout.bitsPerPixel > 32) return std::nullopt;

  // The palette follows the information header, after three colour masks when a 40-byte
  // header says bit fields.
  std::int64_t paletteAt = static_cast<std::int64_t>(info + infoSize);
  if (infoSize == kBmpInfoHeaderSize && (layout.compression == kBmpBitFields || layout.compression == kBmpAlphaBitFields)) {
    paletteAt += layout.compression == kBmpBitFields ? 12 : 16;
  }
  if (layout.bitsPerPixel <= 8) {
    std::int64_t colours = std::int64_t{1} << layout.bitsPerPixel;
    if (infoSize >= kBmpInfoHeaderSize) {
      const std::uint32_t used = Le32(bytes, info + 32);
      if (used != 0 && used < colours) colours = used;
    }
    layout.paletteEnd = paletteAt + colours * static_cast<std::int64_t>(paletteEntrySize);
  } else {
    layout.paletteEnd = paletteAt;
  }
  const auto size = static_cast<std::int64_t>(bytes.size());
  if (layout.paletteEnd > size) return endsIn("colour table");

  layout.pixelsAt = Le32(bytes, 10);
  if (layout.pixelsAt >= size) return std::optional<std::string>("the file holds no pixel data");

  switch (layout.compression) {
    case kBmpUncompressed:
    case kBmpBitFields:
    case kBmpAlphaBitFields: {
      const std::int64_t stride = (layout.width * layout.bitsPerPixel + 31) / 32 * 4;
      const std::int64_t rows = (size - layout.pixelsAt) / stride;
      if (rows < layout.height) {
        return "the pixel data ends early: " + std::to_string(rows) + " of " + std::to_string(layout.height) +
               " rows are in the file";
      }
      return std::nullopt;
    }
    case kBmpRle8:
    case kBmpRle4:
      if (!RunLengthDataIsWhole(bytes, static_cast<std::size_t>(layout.pixelsAt), layout.compression == kBmpRle4)) {
        return std::optional<std::string>("the compressed pixel data ends before the picture does");
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// PNG: the signature, then chunks of a 32-bit big-endian length, a 4-byte type, the data
// and a CRC, up to the closing IEND chunk that every writer puts last.
std::optional<std::string> PngProblem(Bytes bytes) {
  std::size_t at = kPngSignature.size();
  while (at + 8 <= bytes.size()) {
    const std::uint64_t length = Be32(bytes, at);
    std::string type;
    for (std::size_t i = at + 4; i < at + 8; ++i) type += std::isalnum(bytes[i]) ? static_cast<char>(bytes[i]) : '?';
    if (at + 12 + length > bytes.size()) return "the file ends inside its " + type + " chunk";
    if (type == "IEND") return std::nullopt;
    at += static_cast<std::size_t>(12 + length);
  }
  return std::optional<std::string>("the file ends before its closing IEND chunk");
}

// JPEG: entropy-coded data cannot hold the byte pair FF D9 (an FF in it is followed by 00),
// so the end-of-image marker after the first start-of-scan marker shows that every scan
// arrived.
std::optional<std::string> JpegProblem(Bytes bytes) {
  const std::array<std::uint8_t, 2> startOfScan = {0xFF, 0xDA};
  const std::array<std::uint8_t, 2> endOfImage = {0xFF, 0xD9};
  const auto scan = std::search(bytes.begin(), bytes.end(), startOfScan.begin(), startOfScan.end());
  if (scan == bytes.end()) return std::optional<std::string>("the file ends before its image data");
  if (std::search(scan, bytes.end(), endOfImage.begin(), endOfImage.end()) == bytes.end()) {
    return std::optional<std::string>("the file ends inside its image data");
  }
  return std::nullopt;
}

bool StartsWith(Bytes bytes, std::span<const std::uint8_t> prefix) {
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

}  // namespace

std::optional<std::string> TruncatedPictureProblem(std::span<const std::uint8_t> bytes) {
  const std::array<std::uint8_t, 2> bmp = {'B', 'M'};
  const std::array<std::uint8_t, 3> jpeg = {0xFF, 0xD8, 0xFF};
  if (StartsWith(bytes, bmp)) return BmpProblem(bytes);
  if (StartsWith(bytes, kPngSignature)) return PngProblem(bytes);
  if (StartsWith(bytes, jpeg)) return JpegProblem(bytes);
  return std::nullopt;
}

}  // namespace vireon
