#include "tests/support/draw_text.h"

#include <algorithm>

namespace vireon::testing {
namespace {

bool IsInk(const TestGlyph& glyph, int column, int row) {
  return row < static_cast<int>(glyph.rows.size()) && column < static_cast<int>(glyph.rows[row].size()) &&
         glyph.rows[row][column] == '#';
}

int LastInkColumn(const TestGlyph& glyph) {
  int last = -1;
  for (const std::string& row : glyph.rows) {
    for (int column = 0; column < static_cast<int>(row.size()); ++column) {
      if (row[column] == '#') last = std::max(last, column);
    }
  }
  return last;
}

}  // namespace

const TestGlyph* TestFont::Find(char16_t code) const {
  for (const TestGlyph& glyph : glyphs) {
    if (glyph.code == code) return &glyph;
  }
  return nullptr;
}

TestFont BlockLetters() {
  TestFont font;
  font.cellWidth = 6;
  font.cellHeight = 5;
  font.glyphs = {
      {u' ', {".....", ".....", ".....", ".....", "....."}},
      {u'A', {"#####", "#...#", "#####", "#...#", "#...#"}},
      {u'D', {"####.", "#...#", "#...#", "#...#", "####."}},
      {u'E', {"#####", "#....", "####.", "#....", "#####"}},
      {u'H', {"#...#", "#...#", "#####", "#...#", "#...#"}},
      {u'I', {"###", ".#.", ".#.", ".#.", "###"}},
      {u'L', {"#....", "#....", "#....", "#....", "#####"}},
      {u'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#"}},
      {u'O', {".###.", "#...#", "#...#", "#...#", ".###."}},
      {u'R', {"####.", "#...#", "####.", "#..#.", "#...#"}},
      {u'S', {"#####", "#....", "#####", "....#", "#####"}},
      {u'T', {"#####", "..#..", "..#..", "..#..", "..#.."}},
      {u'W', {"#...#", "#...#", "#.#.#", "##.##", "#...#"}},
      {u'0', {"####", "#..#", "#..#", "#..#", "####"}},
      {u'1', {"##", ".#", ".#", ".#", "##"}},
      {u'2', {"####", "...#", "####", "#...", "####"}},
      {u'3', {"####", "...#", ".###", "...#", "####"}},
  };
  return font;
}

NftrFont MakeNftrFont(const TestFont& font) {
  NftrFont result;
  result.headerTag = "RTFN";
  result.cellWidth = static_cast<std::uint8_t>(font.cellWidth);
  result.cellHeight = static_cast<std::uint8_t>(font.cellHeight);
  const int bitCount = font.cellWidth * font.cellHeight;
  const int byteCount = (bitCount + 7) / 8;
  result.glyphByteSize = static_cast<std::int16_t>(byteCount + 1);
  CharMapBlock block;
  block.mapType = 2;
  block.pairs = std::vector<CodePair>(1);
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    const TestGlyph& glyph = font.glyphs[i];
    GlyphPattern pattern;
    for (int row = 0; row < font.cellHeight; ++row) {
      for (int column = 0; column < font.cellWidth; ++column) pattern.bits += IsInk(glyph, column, row) ? '1' : '0';
    }
    pattern.bits.resize(static_cast<std::size_t>(byteCount) * 8, '0');
    result.glyphs.push_back(std::move(pattern));
    block.pairs->push_back(CodePair{static_cast<std::int16_t>(glyph.code), static_cast<std::int16_t>(i)});
  }
  result.recordCount = static_cast<std::int32_t>(font.glyphs.size());
  result.charMap.push_back(std::move(block));
  return result;
}

NftrBuilder MakeNftrBuilder(const TestFont& font) {
  NftrBuilder builder;
  builder.Cell(font.cellWidth, font.cellHeight).ClassicReadsAll();
  std::vector<std::pair<std::uint16_t, std::uint16_t>> pairs;
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    builder.Glyph(font.glyphs[i].rows);
    pairs.emplace_back(font.glyphs[i].code, static_cast<std::uint16_t>(i));
  }
  builder.MapScan(std::move(pairs));
  return builder;
}

Picture PictureFromRows(const std::vector<std::string>& rows, const std::map<char, Color>& palette,
                        Color background) {
  std::size_t width = 0;
  for (const std::string& row : rows) width = std::max(width, row.size());
  Picture picture(static_cast<int>(width), static_cast<int>(rows.size()), background);
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      const auto color = palette.find(rows[y][x]);
      if (color != palette.end()) picture.Set(static_cast<int>(x), static_cast<int>(y), color->second);
    }
  }
  return picture;
}

int DrawText(Picture& picture, const TestFont& font, std::u16string_view text, int x, int y, Color ink,
             int spacing) {
  for (const char16_t code : text) {
    const TestGlyph* glyph = font.Find(code);
    if (!glyph) continue;
    for (int row = 0; row < static_cast<int>(glyph->rows.size()); ++row) {
      for (int column = 0; column < static_cast<int>(glyph->rows[row].size()); ++column) {
        if (IsInk(*glyph, column, row) && picture.Contains(x + column, y + row)) picture.Set(x + column, y + row, ink);
      }
    }
    x += LastInkColumn(*glyph) + 1 + spacing;
  }
  return x;
}

}  // namespace vireon::testing
