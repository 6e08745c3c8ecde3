#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vireon::testing {

// Compressors for the streams DS games use, written from the public descriptions of the
// BIOS decompression functions (and LZ11's longer matches), so fixtures can be packed as a
// game would pack them. Each output opens with the 32-bit header: type byte, then the
// decompressed size in 24 bits.
std::vector<std::uint8_t> CompressLz10(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> CompressLz11(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> CompressRunLength(std::span<const std::uint8_t> bytes);
// A Huffman stream with a complete tree over the symbols present, `symbolBits` 4 or 8.
// Throws for 8-bit data of more than 128 distinct bytes (the tree's 6-bit child offsets
// of this simple layout do not reach further).
std::vector<std::uint8_t> CompressHuffman(std::span<const std::uint8_t> bytes, int symbolBits);
// "LZ77" followed by an LZ10 stream.
std::vector<std::uint8_t> WithLz77Prefix(std::vector<std::uint8_t> lz10);

// A NARC archive of the files given, in order: without names (files read as /0, /1, ...)
// or, when every file has a name, with a name table of the root folder.
class NarcBuilder {
 public:
  NarcBuilder& File(std::vector<std::uint8_t> bytes);
  NarcBuilder& File(std::string name, std::vector<std::uint8_t> bytes);
  std::vector<std::uint8_t> Build() const;

 private:
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files_;
};

// A DS ROM image: a 0x200-byte cartridge header (with its checksum), the file name table,
// the allocation table and the files, each starting on a 512-byte boundary, 0xFF between.
// Paths are absolute ("/data/font/talk.NFTR"); folders are made as paths need them.
class RomBuilder {
 public:
  RomBuilder& File(std::string path, std::vector<std::uint8_t> bytes);
  // Spreads the files over an image of `bytes` bytes (sparse when written), as large games lay out.
  RomBuilder& ImageSize(std::uint64_t bytes);

  // Where each part goes: what WriteTo writes, with holes between.
  struct Piece {
    std::uint64_t offset = 0;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Piece> Pieces() const;
  std::uint64_t Size() const;
  std::vector<std::uint8_t> Build() const;
  // Writes a sparse file: the holes cost no disk.
  void WriteTo(const std::string& path) const;

 private:
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files_;
  std::uint64_t imageSize_ = 0;
};

}  // namespace vireon::testing
