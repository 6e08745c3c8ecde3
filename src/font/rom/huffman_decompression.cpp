#include "font/byte_reader.h"
#include "font/rom/decompression_streams.h"

namespace vireon::rom::streams {
namespace {

// After the 4-byte header: one byte giving the tree table's size as (bytes / 2 - 1), the
// size byte itself counted, then the nodes, the root first. The bit stream follows the
// table in 32-bit little-endian words, each read from bit 31 down.
constexpr std::int64_t kTreeSizeOffset = 4;
constexpr std::int64_t kRootOffset = 5;

// A node's low 6 bits give the offset to its pair of children: child 0 lies at
// (node address with bit 0 cleared) + offset * 2 + 2, child 1 one byte after it. Bit 7
// says child 0 is a data byte, bit 6 the same of child 1.
constexpr std::uint8_t kChildOffsetMask = 0x3F;
constexpr std::uint8_t kChild0IsData = 0x80;
constexpr std::uint8_t kChild1IsData = 0x40;

class BitStream {
 public:
  BitStream(const ByteReader& in, std::int64_t start) : in_(in), next_(start) {}

  std::optional<int> Next() {
    if (left_ == 0) {
      const std::optional<std::uint32_t> word = in_.U32(next_);
      if (!word) return std::nullopt;
      word_ = *word;
      next_ += 4;
      left_ = 32;
    }
    --left_;
    return static_cast<int>(word_ >> left_ & 1);
  }

 private:
  const ByteReader& in_;
  std::int64_t next_;
  std::uint32_t word_ = 0;
  int left_ = 0;
};

}  // namespace

Result<bool> InflateHuffman(std::span<const std::uint8_t> bytes, const CompressionHeader& header, std::size_t target,
                            std::vector<std::uint8_t>& out) {
  const ByteReader in(bytes);
  const int symbolBits = header.kind == Compression::Huffman4 ? 4 : 8;
  const std::optional<std::uint8_t> treeSize = in.U8(kTreeSizeOffset);
  if (!treeSize) return Result<bool>::Failure(EndedEarly(header, 0));
  const std::int64_t treeEnd = kTreeSizeOffset + (static_cast<std::int64_t>(*treeSize) + 1) * 2;
  if (!in.Has(0, treeEnd)) {
    return Result<bool>::Failure("the Huffman tree table of " + std::to_string(treeEnd - kTreeSizeOffset) +
                                 " bytes runs past the end of the file");
  }
  BitStream bits(in, treeEnd);
  // Four-bit symbols fill each byte low nibble first.
  int pendingNibbles = 0;
  std::uint8_t pending = 0;
  while (out.size() < target) {
    std::int64_t node = kRootOffset;
    std::uint8_t symbol = 0;
    // Every step goes to a higher address inside the table, so this ends.
    while (true) {
      const std::optional<int> bit = bits.Next();
      if (!bit) return Result<bool>::Failure(EndedEarly(header, out.size()));
      const std::uint8_t value = *in.U8(node);
      const std::int64_t child = (node & ~std::int64_t{1}) + (value & kChildOffsetMask) * 2 + 2 + *bit;
      if (child >= treeEnd) {
        return Result<bool>::Failure("a Huffman tree node at offset " + std::to_string(node) +
                                     " points outside its table of " + std::to_string(treeEnd) + " bytes");
      }
      const bool isData = (value & (*bit == 0 ? kChild0IsData : kChild1IsData)) != 0;
      if (isData) {
        symbol = *in.U8(child);
        break;
      }
      node = child;
    }
    if (symbolBits == 8) {
      out.push_back(symbol);
      continue;
    }
    pending = static_cast<std::uint8_t>(pending | (symbol & 0x0F) << (4 * pendingNibbles));
    if (++pendingNibbles == 2) {
      out.push_back(pending);
      pending = 0;
      pendingNibbles = 0;
    }
  }
  return true;
}

}  // namespace vireon::rom::streams
