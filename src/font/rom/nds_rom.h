#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "font/rom/nitro_file_table.h"
#include "platform/result.h"

namespace vireon::rom {

// The cartridge header fields the file system needs; the header is 0x160 bytes at least.
namespace nds_header {
inline constexpr std::size_t kNameTableOffset = 0x40;        // FNT offset, then its size at 0x44
inline constexpr std::size_t kAllocationTableOffset = 0x48;  // FAT offset, then its size at 0x4C
inline constexpr std::size_t kChecksumOffset = 0x15E;        // CRC-16 of bytes 0x000..0x15D
inline constexpr std::size_t kMinimumSize = 0x160;
}  // namespace nds_header

// The CRC-16 the cartridge header carries (initial value 0xFFFF, reflected polynomial 0xA001).
std::uint16_t HeaderChecksum(std::span<const std::uint8_t> bytes);

// Whether `bytes` open with a cartridge header whose checksum holds: how a ROM image is
// told from other files without trusting its name.
bool HasRomHeader(std::span<const std::uint8_t> bytes);

// The named files of a ROM image, their ranges counted from its first byte (unnamed
// entries of the allocation table, the code overlays, are left out). A header too short,
// tables outside the image and every fault ReadNitroFileTable finds give the fault.
Result<std::vector<NitroFile>> ReadRomFiles(std::span<const std::uint8_t> rom);

}  // namespace vireon::rom
