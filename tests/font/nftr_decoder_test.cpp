/*
 * Tests DecodeNftr on fonts written by NftrBuilder: pixels at each depth, header and font
 * information fields, glyph counts taken from the glyph section size, the width chain with its
 * defaults, and expansion of the three map types. It also checks packed CellPixels reads against
 * widened ones. A parameterised suite takes a small valid font and breaks it through builder
 * settings or by patching bytes at offsets from the builder's Layout. Decoding must then fail with
 * a message that names the fault. DecodeNftrFile is checked on paths it cannot read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/support/nftr_builder.h"
#include "font/nftr_decoder.h"

namespace vireon {
namespace {

using testing::NftrBuilder;

// Records a failure when decoding does not succeed and then returns a default font, so the test
// still reports what else differs.
DecodedFont Decode(const NftrBuilder& builder) {
  auto result = DecodeNftr(builder.Build(), "test.nftr");
  EXPECT_TRUE(result.ok()) << result.error();
  return result.ok() ? std::move(result).value() : DecodedFont{};
}

// Copies the glyph's pixel values into ints so they compare with vector<int> expectations.
std::vector<int> Pixels(const DecodedFont& font, std::size_t glyph) { return {font.GlyphPixels(glyph).begin(), font.GlyphPixels(glyph).end()}; }

// Writes the low 16 bits little-endian: Put16(b, 4, 0xFFFE) stores FE FF, the reversed byte-order
// mark.
void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}
// Also little-endian, low half first: 0x24 becomes 24 00 00 00.
void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  Put16(bytes, at, value & 0xFFFF);
  Put16(bytes, at + 2, value >> 16);
}

// Every byte of a cell counts, at 1, 2 and 4 bits per pixel, with no padding at row ends.
TEST(DecodeNftr, ReadsEveryPixelOfEveryCellAtEachDepth) {
  const struct {
    int bpp;
    std::vector<std::string> rows;
    std::vector<int> expected;
  } cases[] = {
      {1, {"#..", ".##", "..#"}, {1, 0, 0, 0, 1, 1, 0, 0, 1}},
      {2, {"012", "300", "013"}, {0, 1, 2, 3, 0, 0, 0, 1, 3}},
      {4, {"904", "017", "008"}, {9, 0, 4, 0, 1, 7, 0, 0, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bpp);
    NftrBuilder builder;
    // The byte count for 9 pixels with no row padding, rounded up: 2 at 1 bit, 3 at 2 bits, 5 at 4
    // bits.
    builder.BitsPerPixel(c.bpp).Cell(3, 3, (9 * c.bpp + 7) / 8);
    if (c.bpp == 1) {
      // A second all-ink glyph shows that the last cell of the section is read in full, not cut
      // short.
      builder.Glyph(c.rows).Glyph({"###", "###", "###"});
    } else {
      builder.ShadedGlyph(c.rows).ShadedGlyph({"111", "111", "111"});
    }
    builder.MapDirect(65, 66, 0);
    const DecodedFont font = Decode(builder);
    EXPECT_EQ(font.bitsPerPixel, c.bpp);
    ASSERT_EQ(font.glyphs.size(), 2u);
    EXPECT_EQ(Pixels(font, 0), c.expected);
    EXPECT_EQ(Pixels(font, 1), std::vector<int>(9, 1));  // the last glyph is as whole as the first
  }
}

TEST(DecodeNftr, ReadsHeaderAndFontInformation) {
  NftrBuilder builder;
  // Encoding 2 must decode as Shift-JIS, and the -1 left offset must come back signed.
  builder.Cell(10, 12).Encoding(2).LineFeed(14).DefaultWidths(-1, 9, 11).Glyph({"#"}).MapDirect(65, 65, 0);
  const DecodedFont font = Decode(builder);
  EXPECT_EQ(font.version, 0x0101);
  EXPECT_EQ(font.fontInformationSize, 0x1Cu);
  EXPECT_EQ(font.cellWidth, 10);
  EXPECT_EQ(font.cellHeight, 12);
  EXPECT_EQ(font.cellSize, 16);
  EXPECT_EQ(font.lineFeed, 14);
  EXPECT_EQ(font.encoding, FontEncoding::ShiftJis);
  EXPECT_EQ(font.defaultMetrics, (GlyphMetrics{-1, 9, 11}));
  EXPECT_FALSE(font.height.has_value());
}

TEST(DecodeNftr, AcceptsEachVersionAndTheLongFontInformation) {
  for (int version : {0x0100, 0x0101, 0x0102}) {
    NftrBuilder builder;
    builder.Version(static_cast<std::uint16_t>(version)).Glyph({"#"}).MapDirect(65, 65, 0);
    // Only version 1.2 gets the 0x20-byte font information, whose height and ascent are checked;
    // the short form leaves both unset.
    if (version == 0x0102) builder.LongFontInformation(13, 7, 11);
    const DecodedFont font = Decode(builder);
    EXPECT_EQ(font.version, version);
    EXPECT_EQ(font.fontInformationSize, version == 0x0102 ? 0x20u : 0x1Cu);
    EXPECT_EQ(font.height.value_or(0), version == 0x0102 ? 13 : 0);
    EXPECT_EQ(font.ascent.value_or(0), version == 0x0102 ? 11 : 0);
    ASSERT_EQ(font.glyphs.size(), 1u);
    EXPECT_EQ(font.GlyphPixels(0)[0], 1);
  }
}

// (section size - 16) / cell size, whole glyphs only: padding at the end is no glyph.
// Packed cells read pixel by pixel in place give what widening gives, before and after a
// widening, at every depth and with a block that stops short of its count.
TEST(CellPixels, PackedCellsReadInPlaceAsWidened) {
  for (const int bits : {1, 2, 4}) {
    std::vector<std::uint8_t> pixels(37);
    // Fixed values kept below 2^bits, so each one fits the depth.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>((i * 7 + i / 3) % (1u << bits));
    std::vector<std::uint8_t> packed = PackCellPixels(pixels, bits);
    packed.resize(packed.size() - 1);  // the last byte's pixels read as no ink
    // Pixels wholly inside the kept bytes: for example, 4 kept bytes at 1 bit hold 32, and any
    // pixel past that must read 0.
    const std::size_t held = packed.size() * 8 / static_cast<std::size_t>(bits);
    const CellPixels cells = CellPixels::Packed(nullptr, packed, bits, pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      EXPECT_EQ(cells.ValueAt(i), i < held ? pixels[i] : 0) << bits << " bits, pixel " << i;
    }
    // The loop after View checks ValueAt again once the cells are widened, so both ways of reading
    // agree after widening too.
    const std::span<const std::uint8_t> widened = cells.View();
    for (std::size_t i = 0; i < pixels.size(); ++i) EXPECT_EQ(cells.ValueAt(i), widened[i]) << bits << " bits, pixel " << i;
  }
}

TEST(DecodeNftr, CountsWholeCellsOfTheGlyphSection) {
  NftrBuilder builder;
  builder.Cell(8, 2, 3).Glyph({"#"}).Glyph({"#"}).Glyph({"#"}).Widths(0, {{{0, 8, 9}}}).MapDirect(65, 65, 0);
  EXPECT_EQ(Decode(builder).glyphs.size(), 3u);
  // 24 bytes leave (24 - 16) / 3 = 2 whole cells; the partial third does not count as a glyph.
  builder.GlyphSectionSize(16 + 3 * 3 - 1);
  EXPECT_EQ(Decode(builder).glyphs.size(), 2u);
}

TEST(DecodeNftr, FollowsTheWidthChainAndFillsInDefaults) {
  NftrBuilder builder;
  builder.DefaultWidths(0, 5, 6);
  for (int i = 0; i < 4; ++i) builder.Glyph({"#"});
  // Glyph 1 falls between the two width blocks and takes the defaults; 0xFF as a left offset reads
  // as -1.
  builder.Widths(0, {{{1, 2, 3}}}).MoreWidths(2, {{{0xFF, 4, 5}, {0, 6, 7}}}).MapDirect(65, 68, 0);
  const DecodedFont font = Decode(builder);
  EXPECT_EQ(font.glyphs[0].metrics, (GlyphMetrics{1, 2, 3}));
  EXPECT_EQ(font.glyphs[1].metrics, (GlyphMetrics{0, 5, 6}));
  EXPECT_FALSE(font.glyphs[1].hasWidthEntry);
  EXPECT_EQ(font.glyphs[2].metrics, (GlyphMetrics{-1, 4, 5}));
  EXPECT_EQ(font.glyphs[3].metrics, (GlyphMetrics{0, 6, 7}));
  EXPECT_TRUE(font.glyphs[3].hasWidthEntry);

  NftrBuilder without;
  // With no width section, every glyph takes the defaults.
  without.DefaultWidths(2, 3, 4).Glyph({"#"}).NoWidths().MapDirect(65, 65, 0);
  EXPECT_EQ(Decode(without).glyphs[0].metrics, (GlyphMetrics{2, 3, 4}));
}

TEST(DecodeNftr, ExpandsAllMapTypesAndSkipsNoGlyph) {
  NftrBuilder builder;
  for (int i = 0; i < 6; ++i) builder.Glyph({"#"});
  // The 0xFFFF entries for 0x62 and 0x20 map nothing and must be absent; mappings keep map order,
  // so CodesOf(0) lists 0x41 before 0xFF21.
  builder.MapDirect(0x41, 0x42, 0).MapTable(0x61, 0x63, {2, 0xFFFF, 3}).MapScan({{0x3042, 4}, {0x20, 0xFFFF}, {0xFF21, 0}});
  const DecodedFont font = Decode(builder);
  std::vector<std::pair<int, int>> mappings;
  for (const auto& m : font.mappings) mappings.emplace_back(m.code, m.glyph);
  EXPECT_EQ(mappings, (std::vector<std::pair<int, int>>{{0x41, 0}, {0x42, 1}, {0x61, 2}, {0x63, 3}, {0x3042, 4}, {0xFF21, 0}}));
  EXPECT_TRUE(std::ranges::equal(font.CodesOf(0), std::vector<std::uint16_t>{0x41, 0xFF21}));
  EXPECT_TRUE(font.CodesOf(5).empty());
  EXPECT_EQ(font.GlyphForCode(0x3042), 4u);
  EXPECT_FALSE(font.GlyphForCode(0x62).has_value());
}

// A fault comes from build, from corrupt, or from both; a null corrupt is skipped, and message is
// a substring the error must contain.
struct BrokenFont {
  const char* name;
  std::function<void(NftrBuilder&)> build;  // changes to the builder
  std::function<void(std::vector<std::uint8_t>&, const NftrBuilder::Layout&)> corrupt;
  const char* message;
};

// Test listings name a case instead of dumping its bytes.
void PrintTo(const BrokenFont& font, std::ostream* out) { *out << font.name; }

std::vector<BrokenFont> BrokenFonts() {
  using Bytes = std::vector<std::uint8_t>;
  using Layout = NftrBuilder::Layout;
  auto none = [](NftrBuilder&) {};
  // Patched offsets follow the font information layout: +10 is the glyph for unknown codes and +16
  // the glyph section offset. A chain loops when its next offset is set to its own block's offset
  // + 8. MapOffsetBeyond's 0x7FFFFF is reported as the block start 0x7FFFF7, 8 bytes before it.
  return {
      {"Short", none, [](Bytes& b, const Layout&) { b.resize(10); }, "shorter than the 16-byte file header"},
      {"WrongTag", none, [](Bytes& b, const Layout&) { b[0] = 'X'; }, "starts with \"XTFN\""},
      {"ByteOrder", none, [](Bytes& b, const Layout&) { Put16(b, 4, 0xFFFE); }, "byte-order mark 0xFFFE"},
      {"Version", [](NftrBuilder& f) { f.Version(0x0200); }, nullptr, "version 0x200 is not one of"},
      {"FileSize", none, [](Bytes& b, const Layout& l) { Put32(b, 8, static_cast<std::uint32_t>(l.fileSize + 1)); }, "the header claims"},
      {"InformationTag", none, [](Bytes& b, const Layout& l) { b[l.fontInformation] = 'X'; }, "has the tag \"XNIF\", not \"FNIF\""},
      {"InformationSize", none, [](Bytes& b, const Layout& l) { Put32(b, l.fontInformation + 4, 0x24); }, "not 0x1C or 0x20"},
      {"Encoding", [](NftrBuilder& f) { f.Encoding(9); }, nullptr, "encoding 9 is not one of"},
      {"GlyphOffsetLow", none, [](Bytes& b, const Layout& l) { Put32(b, l.fontInformation + 16, 4); }, "glyph section offset 0x4 is below 8"},
      {"GlyphOffsetBeyond", none, [](Bytes& b, const Layout& l) { Put32(b, l.fontInformation + 16, 0x100000); }, "lies beyond the end"},
      {"GlyphSectionTooLong", [](NftrBuilder& f) { f.GlyphSectionSize(0x10000); }, nullptr, "claims 65536 bytes"},
      {"NoGlyph", [](NftrBuilder& f) { f.GlyphSectionSize(16); }, nullptr, "holds no glyph"},
      {"BitsPerPixel", [](NftrBuilder& f) { f.BitsPerPixel(3); }, nullptr, "3 bits per pixel"},
      {"CellTooSmall", [](NftrBuilder& f) { f.Cell(8, 8, 7); }, nullptr, "cannot hold 8 x 8 pixels"},
      {"EmptyCell", [](NftrBuilder& f) { f.Cell(0, 8, 1); }, nullptr, "hold nothing"},
      {"UnknownGlyphBeyond", none, [](Bytes& b, const Layout& l) { Put16(b, l.fontInformation + 10, 7); }, "the glyph for unknown codes, 7"},
      {"WidthTag", none, [](Bytes& b, const Layout& l) { b[l.widthSection] = 'X'; }, "not \"HDWC\""},
      {"WidthBackwards", none, [](Bytes& b, const Layout& l) { Put16(b, l.widthSection + 8, 1); Put16(b, l.widthSection + 10, 0); },
       "before its first"},
      {"WidthBeyondGlyphs", [](NftrBuilder& f) { f.Widths(0, {{{0, 1, 1}}, {{0, 1, 1}}, {{0, 1, 1}}}); }, nullptr, "covers glyph 2, beyond the 2 glyphs"},
      {"WidthEntriesMissing", none, [](Bytes& b, const Layout& l) { Put32(b, l.widthSection + 4, 16); }, "entries that its 16 bytes do not hold"},
      {"WidthLoop", none, [](Bytes& b, const Layout& l) { Put32(b, l.widthSection + 12, static_cast<std::uint32_t>(l.widthSection + 8)); },
       "width section chain loops back"},
      {"MapType", [](NftrBuilder& f) { f.MapRaw(3, 65, 66, 0); }, nullptr, "has type 3, not 0, 1 or 2"},
      {"MapLoop", none, [](Bytes& b, const Layout& l) { Put32(b, l.mapBlocks[0] + 16, static_cast<std::uint32_t>(l.mapBlocks[0] + 8)); },
       "character map chain loops back"},
      {"MapBeyondGlyphs", [](NftrBuilder& f) { f.MapDirect(97, 99, 1); }, nullptr, "to glyph 2, beyond the 2 glyphs"},
      {"MapTableMissing", none, [](Bytes& b, const Layout& l) { Put16(b, l.mapBlocks[0] + 10, 0x4000); }, "glyphs that its"},
      {"MapPairsMissing", [](NftrBuilder& f) { f.MapRaw(2, 0, 0, 40, {}); }, nullptr, "40 pairs that its"},
      {"MapOffsetBeyond", none, [](Bytes& b, const Layout& l) { Put32(b, l.mapBlocks[0] + 16, 0x7FFFFF); }, "character map at 0x7FFFF7 lies beyond"},
  };
}

class DecodeBrokenNftr : public ::testing::TestWithParam<BrokenFont> {};

TEST_P(DecodeBrokenNftr, FailsWithAMessageThatNamesTheFault) {
  const BrokenFont& broken = GetParam();
  NftrBuilder builder;
  // Two glyphs and a table map for 65..66, so any case that reaches glyph 2 goes past the font.
  builder.Glyph({"#"}).Glyph({"##"}).MapTable(65, 66, {0, 1});
  broken.build(builder);
  auto bytes = builder.Build();
  // Byte patches use offsets taken from the layout of the bytes just built.
  if (broken.corrupt) broken.corrupt(bytes, builder.LayoutOf());
  const auto result = DecodeNftr(bytes, "broken.nftr");
  ASSERT_FALSE(result.ok());
  // Every error starts with a fixed prefix that names the file.
  EXPECT_NE(result.error().find("Invalid NFTR file broken.nftr: "), std::string::npos) << result.error();
  EXPECT_NE(result.error().find(broken.message), std::string::npos) << result.error();
}

INSTANTIATE_TEST_SUITE_P(Faults, DecodeBrokenNftr, ::testing::ValuesIn(BrokenFonts()), [](const auto& test) { return std::string(test.param.name); });

TEST(DecodeNftrFile, ReportsFilesThatCannotBeRead) {
  testing::TempDir dir;
  // A missing file must say it cannot be opened, and a directory path must fail as well.
  const auto missing = DecodeNftrFile(dir.File("missing.nftr"));
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("Cannot open"), std::string::npos);
  EXPECT_FALSE(DecodeNftrFile(dir.path()).ok());
  NftrBuilder builder;
  builder.Glyph({"#"}).MapDirect(65, 65, 0).WriteTo(dir.File("good.nftr"));
  EXPECT_TRUE(DecodeNftrFile(dir.File("good.nftr")).ok());
}

}  // namespace
}  // namespace vireon
