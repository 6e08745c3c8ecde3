// One small file per format, written out byte by byte from the public descriptions of the
// DS cartridge header and file system, the NARC archive and the BIOS decompression
// functions (with LZ11's longer matches). Each reader must read its fixture.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "font/rom/compression.h"
#include "font/rom/narc_archive.h"
#include "font/rom/nds_rom.h"

namespace vireon::rom {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Expand(const Bytes& stream) {
  const auto header = ReadCompressionHeader(stream);
  EXPECT_TRUE(header.has_value());
  if (!header) return {};
  auto out = Decompress(stream, *header);
  EXPECT_TRUE(out.ok()) << out.error();
  return out.ok() ? out.value() : Bytes{};
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// LZ10 ("abcabcabc!"): a flag byte per eight items, most significant bit first; a
// back-reference is 2 bytes, (length - 3) in the high nibble, (distance - 1) in 12 bits.
const Bytes kLz10 = {
    0x10, 0x0A, 0x00, 0x00,  // type 0x10, decompressed size 10
    0x10,                    // flags: literal, literal, literal, reference, literal
    0x61, 0x62, 0x63,        // "abc"
    0x30, 0x02,              // length 3 + 3 = 6, distance 2 + 1 = 3 (overlaps what it writes)
    0x21,                    // "!"
};

TEST(CompressionConformance, Lz10) { EXPECT_EQ(Expand(kLz10), Text("abcabcabc!")); }

TEST(CompressionConformance, Lz10BehindTheLz77Prefix) {
  Bytes stream = {'L', 'Z', '7', '7'};  // four ASCII bytes some games put first
  stream.insert(stream.end(), kLz10.begin(), kLz10.end());
  const auto header = ReadCompressionHeader(stream);
  ASSERT_TRUE(header);
  EXPECT_TRUE(header->lz77Prefix);
  EXPECT_EQ(Expand(stream), Text("abcabcabc!"));
}

TEST(CompressionConformance, Lz11) {
  const Bytes stream = {
      0x11, 0x45, 0x01, 0x00,  // type 0x11, decompressed size 325
      0x58,                    // flags: literal, reference, literal, reference, reference
      0x78,                    // "x"
      0x00, 0x30, 0x00,        // first nibble 0: length (0x03) + 0x11 = 20, distance 0 + 1
      0x79,                    // "y"
      0x10, 0x01, 0xB0, 0x00,  // first nibble 1: length (0x001B) + 0x111 = 300, distance 1
      0x20, 0x01,              // first nibble 2: length 2 + 1 = 3, distance 1 + 1 = 2
  };
  Bytes expected(21, 'x');
  expected.insert(expected.end(), 304, 'y');
  EXPECT_EQ(Expand(stream), expected);
}

TEST(CompressionConformance, Huffman8) {
  // Codes A = 0, B = 10, C = 11.
  const Bytes stream = {
      0x28, 0x05, 0x00, 0x00,  // type 2, 8-bit symbols; decompressed size 5
      0x03,                    // tree table size: (3 + 1) * 2 = 8 bytes, this byte included
      0x80,                    // root (offset 5): children at (4) + 0 * 2 + 2 = 6; child 0 is data
      0x41,                    // offset 6: "A"
      0xC0,                    // offset 7: children at 6 + 0 * 2 + 2 = 8, both data
      0x42, 0x43,              // offsets 8, 9: "B", "C"
      0x00, 0x00,              // padding to the table's size
      0x00, 0x00, 0x00, 0x46,  // bits from bit 31 of the little-endian word: 0 10 0 0 11
  };
  EXPECT_EQ(Expand(stream), Text("ABAAC"));
}

TEST(CompressionConformance, Huffman4) {
  const Bytes stream = {
      0x24, 0x02, 0x00, 0x00,  // type 2, 4-bit symbols; decompressed size 2
      0x01,                    // tree table size: (1 + 1) * 2 = 4 bytes
      0xC0,                    // root: children at 6, both data
      0x01, 0x02,              // symbol 1 (code 0), symbol 2 (code 1)
      0x00, 0x00, 0x00, 0x40,  // bits 0 1 0 0: symbols 1, 2, 1, 1
  };
  // Each byte is filled low nibble first.
  EXPECT_EQ(Expand(stream), (Bytes{0x21, 0x11}));
}

TEST(CompressionConformance, RunLength) {
  const Bytes stream = {
      0x30, 0x07, 0x00, 0x00,  // type 3, decompressed size 7
      0x82, 0x5A,              // bit 7 set: "Z" repeated 2 + 3 = 5 times
      0x01, 0x6F, 0x6B,        // bit 7 clear: 1 + 1 = 2 bytes as they are, "ok"
  };
  EXPECT_EQ(Expand(stream), Text("ZZZZZok"));
}

void Put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}
void Put(Bytes& bytes, std::size_t at, const Bytes& part) { std::copy(part.begin(), part.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at)); }

TEST(RomConformance, CartridgeHeaderNamesAndAllocation) {
  Bytes rom(0x284, 0x00);
  Put(rom, 0x000, Text("FIXTURE"));  // game title, 12 bytes padded with zeros
  Put32(rom, 0x040, 0x200);          // file name table offset
  Put32(rom, 0x044, 0x2A);           // file name table size
  Put32(rom, 0x048, 0x240);          // file allocation table offset
  Put32(rom, 0x04C, 0x10);           // file allocation table size: 2 files of 8 bytes
  Put(rom, 0x15E, {0x2C, 0xA0});     // CRC-16 of bytes 0x000..0x15D
  // File name table: the folder table, 8 bytes per folder.
  Put(rom, 0x200, {0x10, 0x00, 0x00, 0x00,  // root 0xF000: its names at table offset 0x10
                   0x00, 0x00,              // first file id 0
                   0x02, 0x00});            // for the root: 2 folders in all
  Put(rom, 0x208, {0x1F, 0x00, 0x00, 0x00,  // folder 0xF001: its names at 0x1F
                   0x01, 0x00,              // first file id 1
                   0x00, 0xF0});            // parent 0xF000
  Put(rom, 0x210, {0x06, 'r', 'e', 'a', 'd', 'm', 'e',  // a file, name length 6: id 0
                   0x84, 'f', 'o', 'n', 't', 0x01, 0xF0,  // bit 7: a folder, length 4, id 0xF001
                   0x00});                                // end of the root's names
  Put(rom, 0x21F, {0x09, 't', 'a', 'l', 'k', '.', 'N', 'F', 'T', 'R',  // file id 1
                   0x00});
  // File allocation table: start and end offset per file id.
  Put(rom, 0x240, {0x60, 0x02, 0x00, 0x00, 0x66, 0x02, 0x00, 0x00});  // id 0: 0x260..0x266
  Put(rom, 0x248, {0x80, 0x02, 0x00, 0x00, 0x84, 0x02, 0x00, 0x00});  // id 1: 0x280..0x284
  Put(rom, 0x260, Text("hello!"));
  Put(rom, 0x280, Text("RTFN"));

  EXPECT_TRUE(HasRomHeader(rom));
  const auto files = ReadRomFiles(rom);
  ASSERT_TRUE(files.ok()) << files.error();
  ASSERT_EQ(files.value().size(), 2u);
  EXPECT_EQ(files.value()[0].path, "/readme");
  EXPECT_EQ(files.value()[0].start, 0x260u);
  EXPECT_EQ(files.value()[0].end, 0x266u);
  EXPECT_EQ(files.value()[1].path, "/font/talk.NFTR");
  EXPECT_EQ(files.value()[1].start, 0x280u);
  EXPECT_EQ(files.value()[1].end, 0x284u);
}

TEST(NarcConformance, NamelessArchiveOfTwoFiles) {
  const Bytes narc = {
      'N', 'A', 'R', 'C',      // tag
      0xFE, 0xFF,              // byte order mark
      0x00, 0x01,              // version 0x0100
      0x4C, 0x00, 0x00, 0x00,  // file size
      0x10, 0x00,              // header size
      0x03, 0x00,              // section count
      'B', 'T', 'A', 'F',      // allocation table
      0x1C, 0x00, 0x00, 0x00,  // section size, its 8-byte head included
      0x02, 0x00, 0x00, 0x00,  // 2 files
      0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00,  // file 0: bytes 0..4 of the images
      0x04, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00,  // file 1: bytes 4..8
      'B', 'T', 'N', 'F',      // name table
      0x10, 0x00, 0x00, 0x00,  // section size
      0x04, 0x00, 0x00, 0x00,  // root's names at offset 4, whose byte 0 ends the list: no names
      0x00, 0x00,              // first file id 0
      0x01, 0x00,              // one folder
      'G', 'M', 'I', 'F',      // file images
      0x10, 0x00, 0x00, 0x00,  // section size
      'a', 'b', '1', '2',      // file 0
      'c', 'd', '3', '4',      // file 1
  };
  ASSERT_TRUE(HasNarcHeader(narc));
  const auto files = ReadNarcFiles(narc);
  ASSERT_TRUE(files.ok()) << files.error();
  ASSERT_EQ(files.value().size(), 2u);
  // Offsets count from the first byte after GMIF's head (0x44).
  EXPECT_EQ(files.value()[0].path, "/0");
  EXPECT_EQ(files.value()[0].start, 0x44u);
  EXPECT_EQ(files.value()[0].end, 0x48u);
  EXPECT_EQ(files.value()[1].path, "/1");
  EXPECT_EQ(files.value()[1].start, 0x48u);
  EXPECT_EQ(files.value()[1].end, 0x4Cu);
}

}  // namespace
}  // namespace vireon::rom
