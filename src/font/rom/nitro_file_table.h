#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/result.h"

namespace vireon::rom {

// One named file of a DS file system: its path from the root ("/data/font/talk.NFTR")
// and where its bytes lie, counted from the base the allocation table counts from (the
// ROM's first byte, or the first byte after a NARC's GMIF header). The range is as the
// table gives it, not yet checked against the bytes that are there.
struct NitroFile {
  std::string path;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
};

// The file system DS cartridges and NARC archives share. The name table (FNT) opens with
// one 8-byte entry per folder (offset of its name list from the table's start, id of its
// first file, id of its parent; the root's parent field holds the number of folders);
// folder ids run from 0xF000. A name list holds entries of one length byte (bit 7 set for
// a folder, 0 ending the list), the name, and for a folder its 16-bit id; the files of a
// folder take consecutive ids from its first file id. The allocation table (FAT) holds a
// start and an end offset, 32 bits each, per file id.
//
// Lists every named file, folders walked from the root in table order. Names that point
// outside the table, a folder reached twice (folders that loop), a file id past the
// allocation table and paths past the limits below are refused with the fault.
Result<std::vector<NitroFile>> ReadNitroFileTable(std::span<const std::uint8_t> names,
                                                  std::span<const std::uint8_t> allocation);

// Bounds on what a table may make us hold.
inline constexpr std::size_t kMaxFolders = 0x1000;
inline constexpr std::size_t kMaxPathLength = 1024;

}  // namespace vireon::rom
