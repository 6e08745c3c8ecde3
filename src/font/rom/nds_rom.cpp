#include "font/rom/nds_rom.h"

#include "font/byte_reader.h"

namespace vireon::rom {
namespace {

// Where a table the header points to lies, checked against the image.
Result<std::span<const std::uint8_t>> TableAt(const ByteReader& in, std::span<const std::uint8_t> rom,
                                              std::size_t headerField, const std::string& what) {
  const std::uint32_t offset = *in.U32(static_cast<std::int64_t>(headerField));
  const std::uint32_t size = *in.U32(static_cast<std::int64_t>(headerField) + 4);
  if (!in.Has(offset, size)) {
    return Result<std::span<const std::uint8_t>>::Failure(
        "the " + what + " (" + std::to_string(size) + " bytes at offset " + std::to_string(offset) +
        ") lies outside the image of " + std::to_string(rom.size()) + " bytes");
  }
  return rom.subspan(offset, size);
}

}  // namespace

std::uint16_t HeaderChecksum(std::span<const std::uint8_t> bytes) {
  std::uint16_t crc = 0xFFFF;
  for (const std::uint8_t byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = static_cast<std::uint16_t>((crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1);
  }
  return crc;
}

bool HasRomHeader(std::span<const std::uint8_t> bytes) {
  const ByteReader in(bytes);
  if (!in.Has(0, nds_header::kMinimumSize)) return false;
  return HeaderChecksum(bytes.first(nds_header::kChecksumOffset)) ==
         *in.U16(static_cast<std::int64_t>(nds_header::kChecksumOffset));
}

Result<std::vector<NitroFile>> ReadRomFiles(std::span<const std::uint8_t> rom) {
  using Files = Result<std::vector<NitroFile>>;
  const ByteReader in(rom);
  if (!in.Has(0, nds_header::kMinimumSize)) {
    return Files::Failure("the image of " + std::to_string(rom.size()) + " bytes is shorter than a cartridge header");
  }
  const auto names = TableAt(in, rom, nds_header::kNameTableOffset, "file name table");
  if (!names) return Files::Failure(names.error());
  const auto allocation = TableAt(in, rom, nds_header::kAllocationTableOffset, "file allocation table");
  if (!allocation) return Files::Failure(allocation.error());
  return ReadNitroFileTable(names.value(), allocation.value());
}

}  // namespace vireon::rom
