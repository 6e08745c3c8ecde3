#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "font/rom/nitro_file_table.h"
#include "platform/result.h"

namespace vireon::rom {

// A NARC archive: a 16-byte header ("NARC", byte order mark, version, file size, header
// size, section count), then three sections, each a tag and its size (the 8-byte section
// head included): BTAF, the allocation table (a 32-bit file count, then a start and an
// end per file, counted from the first byte after GMIF's head); BTNF, a name table laid
// out as a cartridge's; GMIF, the files' bytes.
namespace narc_layout {
inline constexpr std::size_t kHeaderSize = 16;
inline constexpr std::size_t kSectionHeadSize = 8;
}  // namespace narc_layout

// Whether `bytes` open with the NARC tag.
bool HasNarcHeader(std::span<const std::uint8_t> bytes);

// The files of an archive, their ranges counted from its first byte. Archives without
// names (a name table of the root alone, as most games write them) give their files by
// index: "/0", "/1", ... . A missing section, sizes past the archive's end and the name
// table's faults are refused with the fault.
Result<std::vector<NitroFile>> ReadNarcFiles(std::span<const std::uint8_t> narc);

}  // namespace vireon::rom
