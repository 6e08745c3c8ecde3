#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "font/rom/compression.h"
#include "tests/support/nftr_builder.h"
#include "tests/support/nitro_packing.h"

namespace vireon::rom {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::CompressHuffman;

Result<Bytes> Expand(const Bytes& stream, std::uint64_t limit = kMaxDecompressedBytes) {
  const auto header = ReadCompressionHeader(stream);
  if (!header) return Result<Bytes>::Failure("no compression header");
  return Decompress(stream, *header, limit);
}

Bytes SmallFont() {
  return testing::NftrBuilder()
      .Cell(8, 10)
      .Glyph({"..##....", ".#..#...", "#....#..", "######..", "#....#.."})
      .Glyph({"#####...", "#....#..", "#####...", "#....#..", "#####..."})
      .MapDirect('A', 'B', 0)
      .Build();
}

// Inputs with long runs, short repeats, no repeats, and a real font.
std::vector<std::pair<std::string, Bytes>> Inputs() {
  std::mt19937 random(7);
  Bytes noise(700);
  for (auto& byte : noise) byte = static_cast<std::uint8_t>(random() % 100);
  const std::string text = "Welcome to the village! Welcome, welcome, welcome to the village of wells.";
  return {{"zeros", Bytes(5000, 0)},
          {"text", Bytes(text.begin(), text.end())},
          {"noise", noise},
          {"font", SmallFont()},
          {"one byte", Bytes{0x42}}};
}

TEST(Decompress, GivesBackWhatEachCompressorPacked) {
  const std::vector<std::pair<std::string, std::function<Bytes(const Bytes&)>>> packers = {
      {"LZ10", [](const Bytes& b) { return testing::CompressLz10(b); }},
      {"LZ11", [](const Bytes& b) { return testing::CompressLz11(b); }},
      {"LZ77 + LZ10", [](const Bytes& b) { return testing::WithLz77Prefix(testing::CompressLz10(b)); }},
      {"run-length", [](const Bytes& b) { return testing::CompressRunLength(b); }},
      {"Huffman 4", [](const Bytes& b) { return CompressHuffman(b, 4); }},
      {"Huffman 8", [](const Bytes& b) { return CompressHuffman(b, 8); }},
  };
  for (const auto& [packer, pack] : packers) {
    for (const auto& [name, input] : Inputs()) {
      SCOPED_TRACE(packer + " of " + name);
      const auto out = Expand(pack(input));
      ASSERT_TRUE(out.ok()) << out.error();
      EXPECT_EQ(out.value(), input);
    }
  }
}

TEST(Decompress, StopsAtTheLimitToLookAtTheOpeningBytes) {
  const Bytes font = SmallFont();
  for (const Bytes& stream : {testing::CompressLz10(font), testing::CompressLz11(font), CompressHuffman(font, 4)}) {
    const auto opening = Expand(stream, 4);
    ASSERT_TRUE(opening.ok()) << opening.error();
    EXPECT_EQ(opening.value(), Bytes(font.begin(), font.begin() + 4));
  }
}

TEST(ReadCompressionHeader, KnowsOnlyTheTypesGamesUse) {
  EXPECT_FALSE(ReadCompressionHeader(Bytes{0x12, 0x10, 0, 0}));
  EXPECT_FALSE(ReadCompressionHeader(Bytes{0x10, 0x10}));
  EXPECT_FALSE(ReadCompressionHeader(Bytes{'L', 'Z', '7', '7', 0x11, 4, 0, 0}));  // the prefix goes with LZ10 only
  EXPECT_FALSE(ReadCompressionHeader(Bytes{'R', 'T', 'F', 'N'}));
}

TEST(Decompress, RefusesBrokenStreamsWithTheFault) {
  struct Broken {
    std::string name;
    Bytes stream;
    std::string fault;
  };
  Bytes cutLz10 = testing::CompressLz10(Bytes(64, 'a'));
  cutLz10.pop_back();
  Bytes cutHuffman = CompressHuffman(Bytes(64, 'q'), 8);
  cutHuffman.resize(cutHuffman.size() - 4);
  const std::vector<Broken> table = {
      {"LZ10 cut short", cutLz10, "the LZ10 stream ends after"},
      {"LZ10 reference before the start", {0x10, 0x05, 0, 0, 0x80, 0x00, 0x05}, "refers 6 bytes back after only 0 bytes"},
      {"LZ11 reference before the start", {0x11, 0x05, 0, 0, 0x40, 'a', 0x20, 0x05}, "refers 6 bytes back after only 1 bytes"},
      {"LZ11 claiming 3 GB", {0x11, 0, 0, 0, 0x00, 0x00, 0x00, 0xC0, 0x00}, "claims 3221225472 bytes, more than the 64 MB"},
      {"LZ10 claiming 64 MB and a byte", {0x10, 0, 0, 0, 0x01, 0x00, 0x00, 0x04}, "claims 67108865 bytes"},
      {"Huffman tree past the end", {0x28, 0x04, 0, 0, 0xFF, 0x00}, "tree table of 512 bytes runs past the end"},
      {"Huffman node outside its table", {0x28, 0x04, 0, 0, 0x01, 0x3F, 0, 0, 0, 0, 0, 0}, "points outside its table of 8 bytes"},
      {"Huffman bits run out", cutHuffman, "the Huffman (8-bit) stream ends after"},
      {"run-length cut short", {0x30, 0x10, 0, 0, 0x85}, "the run-length stream ends after 0 of 16 bytes"},
      {"run-length literal cut short", {0x30, 0x10, 0, 0, 0x05, 'a', 'b'}, "ends after 0 of 16 bytes"},
  };
  for (const Broken& broken : table) {
    SCOPED_TRACE(broken.name);
    const auto out = Expand(broken.stream);
    ASSERT_FALSE(out.ok());
    EXPECT_NE(out.error().find(broken.fault), std::string::npos) << out.error();
  }
}

}  // namespace
}  // namespace vireon::rom
