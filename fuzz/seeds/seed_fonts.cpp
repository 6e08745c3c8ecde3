#include "fuzz/seeds/seed_fonts.h"

namespace vireon::fuzzing {

std::vector<std::pair<std::string, testing::NftrBuilder>> SeedFonts() {
  std::vector<std::pair<std::string, testing::NftrBuilder>> fonts;

  testing::NftrBuilder letters;
  letters.Cell(6, 5).ClassicReadsAll();
  letters.Glyph({".....", ".....", ".....", ".....", "....."});
  letters.Glyph({"#...#", "#...#", "#...#", ".#.#.", "..#.."});
  letters.Glyph({"###", ".#.", ".#.", ".#.", "###"});
  letters.Glyph({"####.", "#...#", "####.", "#..#.", "#...#"});
  letters.Glyph({"#####", "#....", "####.", "#....", "#####"});
  letters.MapScan({{u' ', 0}, {u'V', 1}, {u'I', 2}, {u'R', 3}, {u'E', 4}});
  fonts.emplace_back("letters", letters);

  testing::NftrBuilder chain;
  chain.Glyph({"########", "#......#", "#......#", "########"});
  chain.Glyph({"...##...", "..####..", ".##..##.", "##....##"});
  chain.Glyph({"#.#.#.#.", ".#.#.#.#"});
  chain.Glyph({"#"});
  chain.MapDirect(0x20, 0x21, 0).MapTable(0x41, 0x43, {1, 2, 3}).MapScan({{0x3042, 0}, {0xFF01, 3}});
  chain.MapRaw(3, 0x61, 0x62, 0).MapDirect(0x30, 0x2F, 0);
  fonts.emplace_back("map_chain", chain);

  testing::NftrBuilder halves;
  halves.Cell(8, 3, 4).GlyphSectionSize(56).MapDirect(0x41, 0x4A, 0);
  for (int i = 0; i < 10; ++i) halves.RawCell({0xFF, static_cast<std::uint8_t>(i), 0x81, 0x7E});
  fonts.emplace_back("half_glyph_count", halves);

  testing::NftrBuilder oneByte;
  oneByte.Cell(8, 1, 1).RawCell({0x80}).RawCell({0x01}).MapDirect(0x31, 0x32, 0);
  fonts.emplace_back("one_byte_cells", oneByte);

  testing::NftrBuilder highCodes;
  highCodes.Cell(4, 4).ClassicReadsAll().Glyph({"#..#", ".##.", ".##.", "#..#"}).Glyph({"####"});
  highCodes.MapDirect(0x7FFF, 0x8000, 0).MapScan({{0xD800, 1}, {0xFFFF, 0}});
  fonts.emplace_back("codes_past_0x8000", highCodes);

  testing::NftrBuilder otherTag;
  otherTag.Tag("RTFX").Glyph({"#"}).MapDirect(0x41, 0x41, 0);
  fonts.emplace_back("other_tag", otherTag);

  testing::NftrBuilder widths;
  widths.Cell(16, 12).ClassicReadsAll().Glyph({"################", "#..............#"}).Glyph({"#"});
  widths.Widths(2, {{1, 14, 16}, {0, 1, 2}}).MapTable(0x100, 0x101, {0, 1});
  fonts.emplace_back("wide_cells_and_widths", widths);

  return fonts;
}

}  // namespace vireon::fuzzing
