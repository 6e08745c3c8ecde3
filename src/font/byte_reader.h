#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace vireon {

// Little-endian reads from a byte buffer at absolute offsets. Every read is checked
// against the buffer's end and yields nothing when the bytes are not there.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t size() const { return bytes_.size(); }
  bool Has(std::int64_t offset, std::int64_t count) const {
    return offset >= 0 && count >= 0 && offset <= static_cast<std::int64_t>(bytes_.size()) &&
           count <= static_cast<std::int64_t>(bytes_.size()) - offset;
  }

  std::optional<std::uint8_t> U8(std::int64_t offset) const {
    if (!Has(offset, 1)) return std::nullopt;
    return bytes_[static_cast<std::size_t>(offset)];
  }
  std::optional<std::int16_t> I16(std::int64_t offset) const {
    if (!Has(offset, 2)) return std::nullopt;
    const auto at = static_cast<std::size_t>(offset);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8));
  }
  std::optional<std::uint16_t> U16(std::int64_t offset) const {
    const auto value = I16(offset);
    if (!value) return std::nullopt;
    return static_cast<std::uint16_t>(*value);
  }
  std::optional<std::uint32_t> U32(std::int64_t offset) const {
    const auto value = I32(offset);
    if (!value) return std::nullopt;
    return static_cast<std::uint32_t>(*value);
  }
  std::optional<std::int32_t> I32(std::int64_t offset) const {
    if (!Has(offset, 4)) return std::nullopt;
    const auto at = static_cast<std::size_t>(offset);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes_[at]) | static_cast<std::uint32_t>(bytes_[at + 1]) << 8 |
                                     static_cast<std::uint32_t>(bytes_[at + 2]) << 16 |
                                     static_cast<std::uint32_t>(bytes_[at + 3]) << 24);
  }
  // Only valid after Has(offset, count).
  std::span<const std::uint8_t> Bytes(std::int64_t offset, std::int64_t count) const {
    return bytes_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace vireon
