#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <fstream>
#include <atomic>
#include <thread>

#include "tests/support/nftr_builder.h"
#include "font/nftr_font.h"

namespace vireon {
namespace {

using testing::NftrBuilder;

NftrFont Read(const NftrBuilder& builder) {
  auto result = ReadNftrBytes(builder.Build(), "test.nftr");
  EXPECT_TRUE(result.ok()) << result.error();
  return result.ok() ? std::move(result).value() : NftrFont{};
}

std::vector<std::pair<int, int>> PairsOf(const CharMapBlock& block) {
  std::vector<std::pair<int, int>> pairs;
  for (std::size_t i = 1; i < block.pairs->size(); ++i) pairs.emplace_back((*block.pairs)[i].code, (*block.pairs)[i].glyph);
  return pairs;
}

TEST(ReadNftr, ReadsHeaderFields) {
  NftrBuilder builder;
  builder.Cell(12, 16).Glyph({"#"}).MapDirect(65, 65, 0);
  const NftrFont font = Read(builder);
  EXPECT_EQ(font.headerTag, "RTFN");
  EXPECT_TRUE(font.IsLoaded());
  EXPECT_EQ(font.cellWidth, 12);
  EXPECT_EQ(font.cellHeight, 16);
  EXPECT_EQ(font.glyphByteSize, 12 * 16 / 8 + 1);
  EXPECT_EQ(font.glyphSectionSize, 16 + 25);
}

TEST(ReadNftr, OtherTagsAreReadButNotLoaded) {
  NftrBuilder builder;
  builder.Tag("rtfn").Glyph({"#"}).MapDirect(65, 65, 0);
  const NftrFont font = Read(builder);
  EXPECT_EQ(font.headerTag, "rtfn");
  EXPECT_FALSE(font.IsLoaded());
}

// The count takes 18 header bytes off the section size; the last position can be one past
// the records read, with an empty pattern.
TEST(ReadNftr, GlyphCountRoundsHalfToEvenAndReadsTheFloor) {
  const struct {
    int glyphByteSize;
    std::int32_t sectionSize;
    int cells;
    std::int32_t lastPosition;  // T
    std::int32_t records;       // F
  } cases[] = {
      {32, 3216, 100, 100, 99},  // N = 99.9375
      {32, 3220, 100, 100, 100}, // N = 100.0625
      {4, 56, 10, 10, 9},        // N = 9.5
      {4, 60, 10, 10, 10},       // N = 10.5
      {9, 18, 0, 0, 0},          // N = 0
      {9, 22, 1, 0, 0},          // N = 0.44
      {9, 23, 1, 1, 0},          // N = 0.56: one position, no record
  };
  for (const auto& c : cases) {
    NftrBuilder builder;
    builder.Cell(8, 3, c.glyphByteSize).GlyphSectionSize(c.sectionSize).MapDirect(65, 65, 0);
    for (int i = 0; i < c.cells; ++i) builder.RawCell(std::vector<std::uint8_t>(c.glyphByteSize, 0xFF));
    const NftrFont font = Read(builder);
    SCOPED_TRACE(::testing::Message() << "G=" << c.glyphByteSize << " size=" << c.sectionSize);
    EXPECT_EQ(font.LastGlyphPosition(), c.lastPosition);
    EXPECT_EQ(font.recordCount, c.records);
    for (std::int32_t i = 1; i <= font.LastGlyphPosition(); ++i) {
      const std::size_t expected = i <= c.records ? 8u * static_cast<std::size_t>(c.glyphByteSize - 1) : 0u;
      EXPECT_EQ(font.glyphs[static_cast<std::size_t>(i)].bits.size(), expected) << "position " << i;
    }
    EXPECT_TRUE(font.glyphs[0].bits.empty());
  }
}

TEST(ReadNftr, OneByteRecordsHaveEmptyPatterns) {
  NftrBuilder builder;
  builder.Cell(1, 1, 1).GlyphSectionSize(28).MapDirect(65, 65, 0);
  for (int i = 0; i < 10; ++i) builder.RawCell({0xFF});
  const NftrFont font = Read(builder);
  ASSERT_EQ(font.LastGlyphPosition(), 10);
  for (std::size_t i = 1; i <= 10; ++i) {
    EXPECT_TRUE(font.glyphs[i].bits.empty());
    EXPECT_EQ(font.glyphs[i].bytes.size(), 1u);
  }
}

// Records start one byte before each cell: the byte before cell 1 leads record 1, and the
// last byte of every cell belongs to no pattern.
TEST(ReadNftr, RecordsStraddleCells) {
  NftrBuilder builder;
  builder.Cell(8, 2, 3).ClassicReadsAll().RawCell({0xA1, 0xA2, 0xA3}).RawCell({0xB1, 0xB2, 0xB3}).MapDirect(65, 66, 0);
  const NftrFont font = Read(builder);
  ASSERT_EQ(font.recordCount, 2);
  EXPECT_EQ(font.glyphs[1].bits, "1010000110100010");
  EXPECT_EQ(font.glyphs[2].bits, "1011000110110010");
  EXPECT_TRUE(std::ranges::equal(font.glyphs[2].bytes, std::vector<std::uint8_t>{0xA3, 0xB1, 0xB2}));
}

TEST(ReadNftr, GlyphsDrawnAsRowsBecomeTheirPatterns) {
  NftrBuilder builder;
  builder.Cell(4, 2).ClassicReadsAll().Glyph({"#..#", ".##."}).MapDirect(65, 65, 0);
  const NftrFont font = Read(builder);
  ASSERT_EQ(font.recordCount, 1);
  EXPECT_EQ(font.glyphs[1].bits, "10010110");
}

TEST(ReadNftr, ExpandsEachMapType) {
  NftrBuilder builder;
  builder.Glyph({"#"})
      .MapDirect(32, 126, 0)
      .MapTable(65, 67, {5, 7, 9})
      .MapScan({{97, 10}, {98, 11}})
      .MapRaw(3, 1, 2, 3, {4, 5, 6})
      .MapRaw(0, 10, 9, 0)
      .MapRaw(1, 10, 9, 4)
      .MapRaw(2, 0, 0, 0)
      .MapDirect(0x8000, 0x8001, 3)
      .MapDirect(0x7FFF, 0x8000, 7);
  const NftrFont font = Read(builder);
  ASSERT_EQ(font.charMap.size(), 10u);
  EXPECT_FALSE(font.charMap[0].pairs.has_value() && font.charMap[0].pairs->size() > 1);

  const auto direct = PairsOf(font.charMap[1]);
  ASSERT_EQ(direct.size(), 95u);
  EXPECT_EQ(direct.front(), std::make_pair(32, 0));
  EXPECT_EQ(direct.back(), std::make_pair(126, 94));
  EXPECT_EQ(PairsOf(font.charMap[2]), (std::vector<std::pair<int, int>>{{65, 5}, {66, 7}, {67, 9}}));
  EXPECT_EQ(PairsOf(font.charMap[3]), (std::vector<std::pair<int, int>>{{97, 10}, {98, 11}}));
  EXPECT_EQ(font.charMap[4].mapType, 3);
  EXPECT_FALSE(font.charMap[4].pairs.has_value());
  for (std::size_t empty : {5u, 6u, 7u}) EXPECT_TRUE(PairsOf(font.charMap[empty]).empty()) << empty;
  EXPECT_EQ(PairsOf(font.charMap[8]), (std::vector<std::pair<int, int>>{{-32768, 3}, {-32767, 4}}));
  // A range that crosses 0x8000 is read as the unsigned range it encodes.
  EXPECT_EQ(PairsOf(font.charMap[9]), (std::vector<std::pair<int, int>>{{32767, 7}, {-32768, 8}}));
}

TEST(ReadNftr, TableMapReadsExactlyTheValuesItNeeds) {
  // The table block is last in the file: one value more than it needs would run past the end.
  NftrBuilder builder;
  builder.Glyph({"#"}).MapTable(65, 67, {5, 7, 9});
  auto bytes = builder.Build();
  bytes.resize(builder.LayoutOf().mapBlocks.back() + 22 + 4);
  const auto result = ReadNftrBytes(bytes, "table.nftr");
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(PairsOf(result.value().charMap[1]), (std::vector<std::pair<int, int>>{{65, 5}, {66, 7}, {67, 9}}));
}

TEST(ReadNftr, ReadsTheWidthBlock) {
  NftrBuilder builder;
  builder.Glyph({"#"}).Glyph({"#"}).Widths(3, {{{1, 2, 3}}, {{4, 5, 6}}}).MapDirect(65, 65, 0);
  const NftrFont font = Read(builder);
  EXPECT_EQ(font.widthFirstIndex, 3);
  EXPECT_EQ(font.widthLastIndex, 4);
  ASSERT_EQ(font.widths.size(), 3u);
  EXPECT_EQ(font.widths[2].left, 4);
  EXPECT_EQ(font.widths[2].advance, 6);
}

TEST(ReadNftr, ASecondFontLeavesNothingOfTheFirst) {
  NftrBuilder big;
  big.ClassicReadsAll().MapDirect(32, 40, 0).MapTable(65, 66, {1, 2}).MapScan({{97, 3}});
  for (int i = 0; i < 9; ++i) big.Glyph({"########"});
  NftrBuilder small;
  small.Cell(4, 4).Glyph({"#"}).MapDirect(48, 48, 0);

  NftrFont font = Read(big);
  font = Read(small);
  const NftrFont fresh = Read(small);
  EXPECT_EQ(font.LastGlyphPosition(), fresh.LastGlyphPosition());
  EXPECT_EQ(font.charMap.size(), 2u);
  EXPECT_EQ(font.widths.size(), fresh.widths.size());
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) EXPECT_EQ(font.glyphs[i].bits, fresh.glyphs[i].bits);
}

// The records are kept as one block and their patterns written out on the first look: every
// thread that looks first at once sees each record's own pattern, and copies and later
// additions keep them.
TEST(ReadNftr, PatternsWrittenOnTheFirstLookAreEachRecordsOwn) {
  NftrBuilder builder;
  builder.Cell(7, 5).ClassicReadsAll().MapDirect(32, 32, 0);
  for (int i = 0; i < 300; ++i) builder.RawCell({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 7), 0x5A, static_cast<std::uint8_t>(i >> 3), 0xC3, 1});
  const NftrFont font = Read(builder);
  ASSERT_EQ(font.recordCount, 300);
  const auto expected = [&](std::size_t position) {
    std::string bits;
    AppendRecordPattern(font.glyphs[position].bytes, bits);
    return bits;
  };
  std::vector<std::thread> lookers;
  std::atomic<int> wrong = 0;
  for (int t = 0; t < 4; ++t) {
    lookers.emplace_back([&] {
      for (std::size_t i = 1; i < font.glyphs.size(); ++i) wrong += font.glyphs[i].bits == expected(i) ? 0 : 1;
    });
  }
  for (auto& looker : lookers) looker.join();
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(font.glyphs[0].bits, "");
  EXPECT_EQ(font.glyphs[1].bits.size(), 40u);

  NftrFont copy = font;
  copy.glyphs.push_back(GlyphPattern{{1, 2}, "101"});
  ASSERT_EQ(copy.glyphs.size(), font.glyphs.size() + 1);
  EXPECT_EQ(copy.glyphs[150].bits, font.glyphs[150].bits);
  EXPECT_EQ(copy.glyphs[copy.glyphs.size() - 1].bits, "101");
  copy.glyphs.resize(3);
  EXPECT_EQ(copy.glyphs[2].bits, font.glyphs[2].bits);
  EXPECT_TRUE(std::ranges::equal(copy.glyphs[2].bytes, font.glyphs[2].bytes));
}

// Each broken file is refused with a message naming the file and the fault.
TEST(ReadNftr, RefusesMalformedFiles) {
  const auto base = [] {
    NftrBuilder builder;
    builder.Glyph({"#"}).Glyph({"##"}).MapDirect(65, 66, 0).MapScan({{67, 1}});
    return builder;
  };
  const auto layout = base().LayoutOf();
  const auto put16 = [](std::vector<std::uint8_t>& b, std::size_t at, int v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  const auto put32 = [&](std::vector<std::uint8_t>& b, std::size_t at, std::int64_t v) {
    put16(b, at, static_cast<int>(v & 0xFFFF));
    put16(b, at + 2, static_cast<int>((v >> 16) & 0xFFFF));
  };
  const std::size_t block1 = layout.mapBlocks[0], block2 = layout.mapBlocks[1];
  const struct {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> corrupt;
    const char* fault;
  } cases[] = {
      {"shorter than the header", [](auto& b) { b.resize(40); }, "shorter than"},
      {"glyph byte size 0", [&](auto& b) { put16(b, 54, 0); }, "glyph byte size is 0"},
      {"negative glyph byte size", [&](auto& b) { put16(b, 54, -3); }, "glyph byte size is -3"},
      {"quotient below 0", [&](auto& b) { put32(b, 48, 10); }, "too small"},
      {"glyphs beyond the file", [&](auto& b) { put32(b, 48, 0x7FFFFFFF); }, "but the file ends"},
      {"width offset below 8", [&](auto& b) { put32(b, 36, 4); }, "below 8"},
      {"width block beyond the file", [&](auto& b) { put32(b, 36, 1 << 30); }, "beyond the end"},
      {"negative width count", [&](auto& b) { put16(b, layout.widthSection + 10, 0x8000); put16(b, layout.widthSection + 8, 5); }, "claims"},
      {"width entries beyond the file", [&](auto& b) { put16(b, layout.widthSection + 10, 30000); }, "claims"},
      {"map offset below 8", [&](auto& b) { put32(b, 40, 0); }, "below 8"},
      {"map beyond the file", [&](auto& b) { put32(b, 40, 1 << 30); }, "beyond the end"},
      {"chain loops back", [&](auto& b) { put32(b, block2 + 16, static_cast<std::int64_t>(block1 + 8)); }, "loops back"},
      {"chain points at itself", [&](auto& b) { put32(b, block1 + 16, static_cast<std::int64_t>(block1 + 8)); }, "loops back"},
      {"next offset below 8", [&](auto& b) { put32(b, block2 + 16, 3); }, "below 8"},
      {"pair list beyond the file", [&](auto& b) { put16(b, block2 + 20, 30000); }, "does not hold"},
      {"table beyond the file", [&](auto& b) { put16(b, block1 + 12, 1); put16(b, block1 + 10, 30000); }, "does not hold"},
  };
  for (const auto& c : cases) {
    auto bytes = base().Build();
    c.corrupt(bytes);
    const auto result = ReadNftrBytes(bytes, "broken.nftr");
    ASSERT_FALSE(result.ok()) << c.name;
    EXPECT_NE(result.error().find("broken.nftr"), std::string::npos) << c.name << ": " << result.error();
    EXPECT_NE(result.error().find(c.fault), std::string::npos) << c.name << ": " << result.error();
  }
}

TEST(ReadNftr, EveryTruncationIsReadOrRefusedCleanly) {
  NftrBuilder builder;
  builder.Glyph({"#"}).Glyph({"##"}).MapDirect(65, 66, 0).MapTable(67, 68, {0, 1}).MapScan({{69, 1}});
  const auto bytes = builder.Build();
  for (std::size_t length = 0; length <= bytes.size(); ++length) {
    const auto result = ReadNftrBytes(std::span(bytes.data(), length), "cut.nftr");
    EXPECT_EQ(result.ok(), result.error().empty());
  }
}

TEST(ReadNftr, RefusesHugeMapCounts) {
  NftrBuilder builder;
  builder.Glyph({"#"});
  for (int i = 0; i < 40; ++i) builder.MapDirect(0, 0xFFFE, 0);
  const auto result = ReadNftrBytes(builder.Build(), "huge.nftr");
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().find("more than"), std::string::npos) << result.error();
}

TEST(ReadNftr, ReportsFilesThatCannotBeRead) {
  testing::TempDir dir;
  const struct {
    std::string path;
    const char* fault;
  } cases[] = {{dir.File("missing.nftr"), "No such file"}, {dir.path(), "folder"}};
  for (const auto& c : cases) {
    const auto result = ReadNftr(c.path);
    ASSERT_FALSE(result.ok()) << c.path;
    EXPECT_NE(result.error().find(c.path), std::string::npos) << result.error();
    EXPECT_NE(result.error().find(c.fault), std::string::npos) << result.error();
  }
}

TEST(ReadNftr, ReadsAFileFromDisk) {
  testing::TempDir dir;
  NftrBuilder builder;
  builder.ClassicReadsAll().Glyph({"#"}).MapDirect(65, 65, 0);
  builder.WriteTo(dir.File("font.nftr"));
  const auto result = ReadNftr(dir.File("font.nftr"));
  ASSERT_TRUE(result.ok()) << result.error();
  EXPECT_EQ(result.value().glyphs[1].bits.substr(0, 8), "10000000");
}

}  // namespace
}  // namespace vireon
