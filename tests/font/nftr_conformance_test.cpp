// A font written out byte by byte from the public descriptions of the NFTR format, not by
// our writer: the file header and block structure every NITRO binary file shares (tag as a
// little-endian 32-bit value, byte-order mark, version, file size, header size, number of
// blocks; each block a tag and a size that counts the block's own header), then the font
// information, glyph, width and code-map blocks of the font format. Both readers must take
// it, and our writer must produce exactly these bytes for the same font, so the writer that
// makes every other fixture is held to the real layout.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "tests/support/nftr_builder.h"
#include "font/nftr_decoder.h"
#include "font/nftr_font.h"

namespace vireon {
namespace {

using testing::NftrBuilder;

// Four 4 x 4 glyphs at 1 bit per pixel. Each cell holds 3 bytes: the 2 bytes of its 16
// pixels and a spare zero byte (the cell size field allows more than the pixels need).
const std::vector<std::uint8_t> kConformingFont = {
    // 0x00 file header
    0x52, 0x54, 0x46, 0x4E,  // tag "NFTR" as a little-endian value: "RTFN"
    0xFF, 0xFE,              // byte-order mark 0xFEFF, little-endian
    0x01, 0x01,              // version 1.1
    0xB0, 0x00, 0x00, 0x00,  // file size 176
    0x10, 0x00,              // header size 16
    0x06, 0x00,              // 6 blocks: information, glyphs, widths, three code maps
    // 0x10 font information block
    0x46, 0x4E, 0x49, 0x46,  // "FINF" stored as "FNIF"
    0x1C, 0x00, 0x00, 0x00,  // block size 0x1C
    0x00,                    // font type 0, bitmap
    0x05,                    // line feed 5
    0x00, 0x00,              // glyph drawn for codes without one: 0
    0x00, 0x04, 0x05,        // default widths: left 0, glyph width 4, advance 5
    0x01,                    // encoding 1, UTF-16
    0x34, 0x00, 0x00, 0x00,  // glyph block 0x2C, offset points past its 8-byte header
    0x50, 0x00, 0x00, 0x00,  // width block 0x48 + 8
    0x6C, 0x00, 0x00, 0x00,  // first code map 0x64 + 8
    // 0x2C glyph block
    0x50, 0x4C, 0x47, 0x43,  // "CGLP" stored as "PLGC"
    0x1C, 0x00, 0x00, 0x00,  // block size 16 + 4 cells of 3 bytes
    0x04, 0x04,              // cell width 4, cell height 4
    0x03, 0x00,              // 3 bytes per cell
    0x04,                    // baseline 4
    0x04,                    // widest glyph 4
    0x01,                    // 1 bit per pixel
    0x00,                    // orientation 0
    0x69, 0xF9, 0x00,        // glyph 0: .##. #..# #### #..#
    0xE9, 0xE9, 0x00,        // glyph 1: ###. #..# ###. #..#
    0x06, 0x96, 0x00,        // glyph 2: .... .##. #..# .##.
    0xF0, 0x0F, 0x00,        // glyph 3: #### .... .... ####
    // 0x48 width block
    0x48, 0x44, 0x57, 0x43,  // "CWDH" stored as "HDWC"
    0x1C, 0x00, 0x00, 0x00,  // block size 16 + 4 entries of 3 bytes
    0x00, 0x00,              // first glyph 0
    0x03, 0x00,              // last glyph 3
    0x00, 0x00, 0x00, 0x00,  // no further width block
    0x00, 0x04, 0x05,        // glyph 0: left 0, width 4, advance 5
    0x00, 0x04, 0x05,        // glyph 1
    0x01, 0x03, 0x04,        // glyph 2: left 1, width 3, advance 4
    0x00, 0x04, 0x04,        // glyph 3
    // 0x64 code map, direct: 'A' and 'B' to glyphs 0 and 1
    0x50, 0x41, 0x4D, 0x43,  // "CMAP" stored as "PAMC"
    0x18, 0x00, 0x00, 0x00,  // block size 24
    0x41, 0x00, 0x42, 0x00,  // codes 0x41 to 0x42
    0x00, 0x00,              // type 0, direct
    0x00, 0x00,              // padding
    0x84, 0x00, 0x00, 0x00,  // next map 0x7C + 8
    0x00, 0x00,              // first glyph 0
    0x00, 0x00,              // alignment to 4 bytes
    // 0x7C code map, table: 'a' to glyph 2, 'b' to none
    0x50, 0x41, 0x4D, 0x43,  // "PAMC"
    0x18, 0x00, 0x00, 0x00,  // block size 24
    0x61, 0x00, 0x62, 0x00,  // codes 0x61 to 0x62
    0x01, 0x00,              // type 1, table
    0x00, 0x00,              // padding
    0x9C, 0x00, 0x00, 0x00,  // next map 0x94 + 8
    0x02, 0x00,              // 'a': glyph 2
    0xFF, 0xFF,              // 'b': 0xFFFF, no glyph
    // 0x94 code map, scan: U+3042 to glyph 3
    0x50, 0x41, 0x4D, 0x43,  // "PAMC"
    0x1C, 0x00, 0x00, 0x00,  // block size 28
    0x42, 0x30, 0x42, 0x30,  // codes 0x3042 to 0x3042
    0x02, 0x00,              // type 2, scan
    0x00, 0x00,              // padding
    0x00, 0x00, 0x00, 0x00,  // last map
    0x01, 0x00,              // one pair
    0x42, 0x30, 0x03, 0x00,  // U+3042: glyph 3
    0x00, 0x00,              // alignment to 4 bytes
};

const std::vector<std::vector<std::string>> kGlyphRows = {
    {".##.", "#..#", "####", "#..#"},
    {"###.", "#..#", "###.", "#..#"},
    {"....", ".##.", "#..#", ".##."},
    {"####", "....", "....", "####"},
};

NftrBuilder ConformingFontFromOurWriter() {
  NftrBuilder builder;
  builder.Cell(4, 4, 3);
  for (const auto& rows : kGlyphRows) builder.Glyph(rows);
  builder.Widths(0, {{{0, 4, 5}}, {{0, 4, 5}}, {{1, 3, 4}}, {{0, 4, 4}}})
      .MapDirect(0x41, 0x42, 0)
      .MapTable(0x61, 0x62, {2, 0xFFFF})
      .MapScan({{0x3042, 3}});
  return builder;
}

std::string RowBits(const std::vector<std::string>& rows) {
  std::string bits;
  for (const auto& row : rows) {
    for (char c : row) bits += c == '#' ? '1' : '0';
  }
  return bits;
}

TEST(NftrConformance, OurWriterProducesTheDescribedBytes) {
  const auto written = ConformingFontFromOurWriter().Build();
  ASSERT_EQ(written.size(), kConformingFont.size());
  for (std::size_t i = 0; i < written.size(); ++i) {
    EXPECT_EQ(written[i], kConformingFont[i]) << "at offset 0x" << std::hex << i;
  }
}

TEST(NftrConformance, TheDecoderReadsEveryField) {
  const auto decoded = DecodeNftr(kConformingFont, "conforming.nftr");
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  const DecodedFont& font = decoded.value();
  EXPECT_EQ(font.version, 0x0101);
  EXPECT_EQ(font.lineFeed, 5);
  EXPECT_EQ(font.encoding, FontEncoding::Utf16);
  EXPECT_EQ(font.cellWidth, 4);
  EXPECT_EQ(font.cellHeight, 4);
  EXPECT_EQ(font.cellSize, 3);
  EXPECT_EQ(font.baseline, 4);
  EXPECT_EQ(font.bitsPerPixel, 1);
  ASSERT_EQ(font.glyphs.size(), 4u);
  for (std::size_t g = 0; g < 4; ++g) {
    std::string bits;
    for (auto pixel : font.GlyphPixels(g)) bits += pixel ? '1' : '0';
    EXPECT_EQ(bits, RowBits(kGlyphRows[g])) << "glyph " << g;
  }
  EXPECT_EQ(font.glyphs[2].metrics, (GlyphMetrics{1, 3, 4}));
  EXPECT_EQ(font.glyphs[3].metrics, (GlyphMetrics{0, 4, 4}));
  std::vector<std::pair<int, int>> mappings;
  for (const auto& m : font.mappings) mappings.emplace_back(m.code, m.glyph);
  EXPECT_EQ(mappings, (std::vector<std::pair<int, int>>{{0x41, 0}, {0x42, 1}, {0x61, 2}, {0x3042, 3}}));
}

// The classic reader starts its records one byte before the cells and drops each record's
// first byte, so it sees the first G - 1 bytes of every cell; its glyph count,
// (28 - 18) / 3, covers three of the four cells.
TEST(NftrConformance, TheClassicReaderReadsItsOwnWay) {
  const auto read = ReadNftrBytes(kConformingFont, "conforming.nftr");
  ASSERT_TRUE(read.ok()) << read.error();
  const NftrFont& font = read.value();
  EXPECT_TRUE(font.IsLoaded());
  EXPECT_EQ(font.cellWidth, 4);
  EXPECT_EQ(font.cellHeight, 4);
  EXPECT_EQ(font.glyphByteSize, 3);
  ASSERT_EQ(font.recordCount, 3);
  for (int position = 1; position <= 3; ++position) {
    EXPECT_EQ(font.glyphs[static_cast<std::size_t>(position)].bits, RowBits(kGlyphRows[static_cast<std::size_t>(position - 1)]));
  }
  ASSERT_EQ(font.widths.size(), 5u);
  EXPECT_EQ(font.widths[3].left, 1);
  EXPECT_EQ(font.widths[3].glyphWidth, 3);
  EXPECT_EQ(font.widths[3].advance, 4);
  ASSERT_EQ(font.charMap.size(), 4u);
  std::vector<std::pair<int, int>> pairs;
  for (std::size_t b = 1; b < font.charMap.size(); ++b) {
    ASSERT_TRUE(font.charMap[b].pairs.has_value());
    const auto& list = *font.charMap[b].pairs;
    for (std::size_t i = 1; i < list.size(); ++i) {
      pairs.emplace_back(static_cast<std::uint16_t>(list[i].code), static_cast<std::uint16_t>(list[i].glyph));
    }
  }
  EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{0x41, 0}, {0x42, 1}, {0x61, 2}, {0x62, 0xFFFF}, {0x3042, 3}}));
}

// Some tools wrote the block names the right way round; those files mean the same.
TEST(NftrConformance, BlockNamesWrittenForwardsReadTheSame) {
  auto forwards = kConformingFont;
  const std::pair<std::size_t, const char*> renames[] = {
      {0x10, "FINF"}, {0x2C, "CGLP"}, {0x48, "CWDH"}, {0x64, "CMAP"}, {0x7C, "CMAP"}, {0x94, "CMAP"}};
  for (const auto& [at, name] : renames) std::copy(name, name + 4, forwards.begin() + static_cast<std::ptrdiff_t>(at));
  const auto decoded = DecodeNftr(forwards, "forwards.nftr");
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  EXPECT_EQ(decoded.value().mappings.size(), 4u);
  EXPECT_TRUE(ReadNftrBytes(forwards, "forwards.nftr").ok());
}

// What each reader makes of one font, in terms both can be compared in.
struct ReaderView {
  int cellWidth = 0;
  int cellHeight = 0;
  std::vector<std::string> bits;                 // per glyph, as far as the classic layout reaches
  std::set<std::pair<int, int>> codes;           // (code, glyph) pairs that name a glyph
};

ReaderView ClassicView(const NftrFont& font) {
  ReaderView view{font.cellWidth, font.cellHeight, {}, {}};
  for (int position = 1; position <= font.recordCount; ++position) view.bits.emplace_back(font.glyphs[static_cast<std::size_t>(position)].bits);
  for (std::size_t b = 1; b < font.charMap.size(); ++b) {
    if (!font.charMap[b].pairs) continue;
    const auto& list = *font.charMap[b].pairs;
    for (std::size_t i = 1; i < list.size(); ++i) {
      const int glyph = static_cast<std::uint16_t>(list[i].glyph);
      if (glyph != 0xFFFF) view.codes.emplace(static_cast<std::uint16_t>(list[i].code), glyph);
    }
  }
  return view;
}

// The decoder's pixels as the classic reader would see them: G - 1 bytes of each cell,
// pixel values as bits in cell order, zeros where the bytes run past the pixels.
ReaderView DecodedView(const DecodedFont& font, int records) {
  ReaderView view{font.cellWidth, font.cellHeight, {}, {}};
  const std::size_t seen = static_cast<std::size_t>(font.cellSize - 1) * 8;
  for (int g = 0; g < records; ++g) {
    std::string bits(seen, '0');
    const auto pixels = font.GlyphPixels(static_cast<std::size_t>(g));
    for (std::size_t i = 0; i < std::min(seen, pixels.size()); ++i) bits[i] = pixels[i] ? '1' : '0';
    view.bits.push_back(bits);
  }
  for (const auto& m : font.mappings) view.codes.emplace(m.code, static_cast<int>(m.glyph));
  return view;
}

struct WriterCase {
  const char* name;
  std::function<void(NftrBuilder&)> build;
};

void PrintTo(const WriterCase& c, std::ostream* out) { *out << c.name; }

// The kinds of font the test support writes across the suite: the cross-check holds the
// writer, the classic reader and the decoder to one reading of each. Fonts with the longer
// font information of version 1.2 are left out: the classic reader takes its fields at
// fixed offsets that only the short one has.
std::vector<WriterCase> WriterCases() {
  return {
      {"Direct", [](NftrBuilder& b) { b.Cell(5, 7).Glyph({"#####", "#...#"}).Glyph({"..#"}).Glyph({"#"}).MapDirect(0x41, 0x43, 0); }},
      {"ClassicReadsAll", [](NftrBuilder& b) { b.Cell(8, 8).ClassicReadsAll().Glyph({"########"}).Glyph({".#.#.#.#"}).MapDirect(0x30, 0x31, 0); }},
      {"TableAndScan",
       [](NftrBuilder& b) {
         b.Cell(6, 6).Glyph({"#"}).Glyph({".#"}).Glyph({"..#"}).Glyph({"...#"}).MapTable(0x61, 0x63, {3, 0xFFFF, 1}).MapScan({{0x3042, 0}, {0xFF21, 2}});
       }},
      {"ChainOfThree",
       [](NftrBuilder& b) {
         b.Cell(3, 3).Glyph({"###"}).Glyph({"#.#"}).MapDirect(0x41, 0x41, 0).MapDirect(0x42, 0x42, 1).MapScan({{0x43, 0}});
       }},
      {"ExactCellSize", [](NftrBuilder& b) { b.Cell(4, 4, 2).Glyph({"#..#"}).Glyph({".##."}).Glyph({"####"}).MapDirect(0x41, 0x43, 0); }},
      {"MoreWidths",
       [](NftrBuilder& b) {
         b.Cell(4, 5).Glyph({"#"}).Glyph({"##"}).Glyph({"###"}).Widths(0, {{{0, 1, 2}}}).MoreWidths(1, {{{0, 2, 3}}, {{0, 3, 4}}}).MapDirect(0x41, 0x43, 0);
       }},
      {"HighCodes", [](NftrBuilder& b) { b.Cell(8, 2).Glyph({"#"}).Glyph({"##"}).MapDirect(0x7FFF, 0x8000, 0); }},
  };
}

class WriterCrossCheck : public ::testing::TestWithParam<WriterCase> {};

TEST_P(WriterCrossCheck, BothReadersSeeTheSameFont) {
  NftrBuilder builder;
  GetParam().build(builder);
  const auto bytes = builder.Build();
  const auto classic = ReadNftrBytes(bytes, "written.nftr");
  const auto decoded = DecodeNftr(bytes, "written.nftr");
  ASSERT_TRUE(classic.ok()) << classic.error();
  ASSERT_TRUE(decoded.ok()) << decoded.error();
  const ReaderView fromClassic = ClassicView(classic.value());
  ASSERT_LE(classic.value().recordCount, static_cast<int>(decoded.value().glyphs.size()));
  const ReaderView fromDecoder = DecodedView(decoded.value(), classic.value().recordCount);
  EXPECT_EQ(fromClassic.cellWidth, fromDecoder.cellWidth);
  EXPECT_EQ(fromClassic.cellHeight, fromDecoder.cellHeight);
  EXPECT_EQ(fromClassic.bits, fromDecoder.bits);
  EXPECT_EQ(fromClassic.codes, fromDecoder.codes);
  EXPECT_EQ(decoded.value().glyphs.size(), static_cast<std::size_t>(builder.GlyphCount()));
}

INSTANTIATE_TEST_SUITE_P(Fonts, WriterCrossCheck, ::testing::ValuesIn(WriterCases()),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace vireon
