#include <algorithm>

#include "font/byte_reader.h"
#include "font/rom/decompression_streams.h"

namespace vireon::rom::streams {
namespace {

struct BackReference {
  std::size_t length = 0;
  std::size_t distance = 0;  // 1 is the byte just written
};

// Reads one back-reference at `at`, moving `at` past it; nothing when the bytes end.
using TokenReader = std::optional<BackReference> (*)(const ByteReader& in, std::int64_t& at);

// LZ10: two bytes, the high nibble is the length - 3, the other 12 bits the distance - 1.
std::optional<BackReference> ReadLz10Token(const ByteReader& in, std::int64_t& at) {
  const auto first = in.U8(at), second = in.U8(at + 1);
  if (!first || !second) return std::nullopt;
  at += 2;
  return BackReference{static_cast<std::size_t>(*first >> 4) + 3,
                       (static_cast<std::size_t>(*first & 0x0F) << 8 | *second) + 1};
}

// LZ11: the first nibble picks the token's length. 0: 3 bytes, length - 0x11 in the next
// 8 bits; 1: 4 bytes, length - 0x111 in the next 16 bits; otherwise 2 bytes, the nibble
// itself is the length - 1. The last 12 bits are always the distance - 1.
std::optional<BackReference> ReadLz11Token(const ByteReader& in, std::int64_t& at) {
  const auto first = in.U8(at);
  if (!first) return std::nullopt;
  const int indicator = *first >> 4;
  const int tokenBytes = indicator == 0 ? 3 : indicator == 1 ? 4 : 2;
  if (!in.Has(at, tokenBytes)) return std::nullopt;
  const auto token = in.Bytes(at, tokenBytes);
  at += tokenBytes;
  const auto byte = [&](int index) { return static_cast<std::size_t>(token[static_cast<std::size_t>(index)]); };
  BackReference reference;
  if (indicator == 0) {
    reference.length = ((byte(0) & 0x0F) << 4 | byte(1) >> 4) + 0x11;
  } else if (indicator == 1) {
    reference.length = ((byte(0) & 0x0F) << 12 | byte(1) << 4 | byte(2) >> 4) + 0x111;
  } else {
    reference.length = static_cast<std::size_t>(indicator) + 1;
  }
  reference.distance = ((byte(tokenBytes - 2) & 0x0F) << 8 | byte(tokenBytes - 1)) + 1;
  return reference;
}

// Both variants share the framing: a flag byte, most significant bit first, says for each
// of the next eight items whether it is a literal byte (0) or a back-reference (1).
Result<bool> InflateLz(std::span<const std::uint8_t> bytes, const CompressionHeader& header, std::size_t target,
                       std::vector<std::uint8_t>& out, TokenReader readToken) {
  const ByteReader in(bytes);
  auto at = static_cast<std::int64_t>(header.streamStart);
  while (out.size() < target) {
    const std::optional<std::uint8_t> flags = in.U8(at++);
    if (!flags) return Result<bool>::Failure(EndedEarly(header, out.size()));
    for (int bit = 7; bit >= 0 && out.size() < target; --bit) {
      if ((*flags >> bit & 1) == 0) {
        const std::optional<std::uint8_t> literal = in.U8(at++);
        if (!literal) return Result<bool>::Failure(EndedEarly(header, out.size()));
        out.push_back(*literal);
        continue;
      }
      const std::optional<BackReference> reference = readToken(in, at);
      if (!reference) return Result<bool>::Failure(EndedEarly(header, out.size()));
      if (reference->distance > out.size()) {
        return Result<bool>::Failure("the " + CompressionName(header.kind) + " stream refers " +
                                     std::to_string(reference->distance) + " bytes back after only " +
                                     std::to_string(out.size()) + " bytes");
      }
      // Byte by byte: a reference may overlap the bytes it is writing.
      const std::size_t length = std::min(reference->length, target - out.size());
      for (std::size_t i = 0; i < length; ++i) out.push_back(out[out.size() - reference->distance]);
    }
  }
  return true;
}

}  // namespace

Result<bool> InflateLz10(std::span<const std::uint8_t> bytes, const CompressionHeader& header, std::size_t target,
                         std::vector<std::uint8_t>& out) {
  return InflateLz(bytes, header, target, out, ReadLz10Token);
}

Result<bool> InflateLz11(std::span<const std::uint8_t> bytes, const CompressionHeader& header, std::size_t target,
                         std::vector<std::uint8_t>& out) {
  return InflateLz(bytes, header, target, out, ReadLz11Token);
}

}  // namespace vireon::rom::streams
