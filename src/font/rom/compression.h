#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/result.h"

namespace vireon::rom {

// The compressions DS games keep their files in, as the console's BIOS decompression
// functions define them (LZ10, Huffman, run-length) plus LZ11, the longer-match variant
// of LZ10 that later games use. Each stream opens with a 32-bit header: the type in its
// low byte, the decompressed size in the upper 24 bits.
enum class Compression { Lz10, Lz11, Huffman4, Huffman8, RunLength };

// No file inside a ROM is expanded past this: a header that claims more is refused, so a
// few hostile bytes cannot ask for gigabytes.
inline constexpr std::uint64_t kMaxDecompressedBytes = 64u << 20;

struct CompressionHeader {
  Compression kind = Compression::Lz10;
  std::uint64_t size = 0;           // the decompressed size the header claims
  std::size_t streamStart = 0;      // where the compressed data begins
  bool lz77Prefix = false;          // the stream sat behind the four bytes "LZ77"
};

// What the first bytes of `bytes` announce, or nothing when they announce none of the
// compressions above. Only the header is looked at: the stream may still be broken.
std::optional<CompressionHeader> ReadCompressionHeader(std::span<const std::uint8_t> bytes);

// The name of a compression for messages ("LZ10", "Huffman (4-bit)").
std::string CompressionName(Compression kind);

// Expands `bytes`, whose header ReadCompressionHeader read as `header`. Stops after
// `outputLimit` bytes when that is less than the claimed size, so the opening bytes of a
// large file can be looked at without expanding all of it. A claimed size past
// kMaxDecompressedBytes, a stream that ends early, a back-reference to before the start
// and a Huffman tree that points outside its table are refused. The message names only
// the fault; the caller says where the bytes came from.
Result<std::vector<std::uint8_t>> Decompress(std::span<const std::uint8_t> bytes, const CompressionHeader& header,
                                             std::uint64_t outputLimit = kMaxDecompressedBytes);

}  // namespace vireon::rom
