#include "font/rom/compression.h"

#include <algorithm>

#include "font/byte_reader.h"
#include "font/rom/decompression_streams.h"

namespace vireon::rom {
namespace {

// Type bytes of the stream header: the high nibble names the method, the low nibble the
// Huffman symbol size.
constexpr std::uint8_t kLz10Type = 0x10;
constexpr std::uint8_t kLz11Type = 0x11;
constexpr std::uint8_t kHuffman4Type = 0x24;
constexpr std::uint8_t kHuffman8Type = 0x28;
constexpr std::uint8_t kRunLengthType = 0x30;
constexpr std::size_t kHeaderBytes = 4;
// Some games put these four ASCII bytes before an LZ10 stream.
constexpr std::uint8_t kLz77Prefix[] = {'L', 'Z', '7', '7'};

std::optional<Compression> KindOf(std::uint8_t type) {
  switch (type) {
    case kLz10Type: return Compression::Lz10;
    case kLz11Type: return Compression::Lz11;
    case kHuffman4Type: return Compression::Huffman4;
    case kHuffman8Type: return Compression::Huffman8;
    case kRunLengthType: return Compression::RunLength;
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<CompressionHeader> ReadCompressionHeader(std::span<const std::uint8_t> bytes) {
  const ByteReader in(bytes);
  CompressionHeader header;
  std::size_t at = 0;
  if (in.Has(0, sizeof kLz77Prefix) && std::equal(std::begin(kLz77Prefix), std::end(kLz77Prefix), bytes.begin())) {
    header.lz77Prefix = true;
    at = sizeof kLz77Prefix;
  }
  const std::optional<std::uint32_t> word = in.U32(static_cast<std::int64_t>(at));
  if (!word) return std::nullopt;
  const std::optional<Compression> kind = KindOf(static_cast<std::uint8_t>(*word & 0xFF));
  if (!kind || (header.lz77Prefix && *kind != Compression::Lz10)) return std::nullopt;
  header.kind = *kind;
  header.size = *word >> 8;
  header.streamStart = at + kHeaderBytes;
  // A size of 0 in an LZ header means the real size follows as a 32-bit value, for files
  // of 16 MB and more.
  if (header.size == 0 && (header.kind == Compression::Lz10 || header.kind == Compression::Lz11)) {
    const std::optional<std::uint32_t> longSize = in.U32(static_cast<std::int64_t>(header.streamStart));
    if (!longSize) return std::nullopt;
    header.size = *longSize;
    header.streamStart += 4;
  }
  return header;
}

std::string CompressionName(Compression kind) {
  switch (kind) {
    case Compression::Lz10: return "LZ10";
    case Compression::Lz11: return "LZ11";
    case Compression::Huffman4: return "Huffman (4-bit)";
    case Compression::Huffman8: return "Huffman (8-bit)";
    case Compression::RunLength: return "run-length";
  }
  return "unknown";
}

Result<std::vector<std::uint8_t>> Decompress(std::span<const std::uint8_t> bytes, const CompressionHeader& header,
                                             std::uint64_t outputLimit) {
  using Bytes = Result<std::vector<std::uint8_t>>;
  if (header.size > kMaxDecompressedBytes) {
    return Bytes::Failure("the " + CompressionName(header.kind) + " header claims " + std::to_string(header.size) +
                          " bytes, more than the " + std::to_string(kMaxDecompressedBytes >> 20) +
                          " MB any file is expanded to");
  }
  const auto target = static_cast<std::size_t>(std::min(header.size, outputLimit));
  std::vector<std::uint8_t> out;
  // Reserved only up to what the input could plausibly give; hostile sizes grow as read.
  out.reserve(std::min<std::size_t>(target, bytes.size() * 8 + 64));
  Result<bool> done = [&] {
    switch (header.kind) {
      case Compression::Lz10: return streams::InflateLz10(bytes, header, target, out);
      case Compression::Lz11: return streams::InflateLz11(bytes, header, target, out);
      case Compression::Huffman4:
      case Compression::Huffman8: return streams::InflateHuffman(bytes, header, target, out);
      case Compression::RunLength: return streams::InflateRunLength(bytes, header, target, out);
    }
    return Result<bool>::Failure("unknown compression");
  }();
  if (!done) return Bytes::Failure(done.error());
  return out;
}

namespace streams {

std::string EndedEarly(const CompressionHeader& header, std::size_t produced) {
  return "the " + CompressionName(header.kind) + " stream ends after " + std::to_string(produced) + " of " +
         std::to_string(header.size) + " bytes";
}

Result<bool> InflateRunLength(std::span<const std::uint8_t> bytes, const CompressionHeader& header,
                              std::size_t target, std::vector<std::uint8_t>& out) {
  const ByteReader in(bytes);
  auto at = static_cast<std::int64_t>(header.streamStart);
  while (out.size() < target) {
    const std::optional<std::uint8_t> flag = in.U8(at++);
    if (!flag) return Result<bool>::Failure(EndedEarly(header, out.size()));
    // Bit 7 set: one byte repeated (low bits + 3) times; clear: (low bits + 1) bytes as they are.
    if (*flag & 0x80) {
      const std::optional<std::uint8_t> value = in.U8(at++);
      if (!value) return Result<bool>::Failure(EndedEarly(header, out.size()));
      const std::size_t run = std::min<std::size_t>((*flag & 0x7Fu) + 3u, target - out.size());
      out.insert(out.end(), run, *value);
    } else {
      const std::size_t count = (*flag & 0x7Fu) + 1u;
      if (!in.Has(at, static_cast<std::int64_t>(count))) return Result<bool>::Failure(EndedEarly(header, out.size()));
      const auto literal = in.Bytes(at, static_cast<std::int64_t>(std::min(count, target - out.size())));
      out.insert(out.end(), literal.begin(), literal.end());
      at += static_cast<std::int64_t>(count);
    }
  }
  return true;
}

}  // namespace streams
}  // namespace vireon::rom
