/*
 * Builds the test fonts for the exact recognizer. Unifont hex glyphs become NFTR font bytes in one
 * of four forms, the bytes are decoded into a DecodedFont, and that font is built into an
 * ExactFontIndex. IndexOfDrawn runs the same build, decode and index path for glyphs drawn by
 * hand. A decode failure is recorded as a non-fatal gtest failure and yields an empty font, so the
 * calling test goes on to its own checks.
 */
#include "tests/recognition/exact/exact_fixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <utility>

#include "tests/support/render_text.h"

namespace vireon::testing {
namespace {

// Finds the leftmost and rightmost '#' over all rows and shifts every row left so ink starts at
// column 0. Each row is padded with as many '.' as were cut, so its length is kept. Ink in columns
// 2..5 gives inkWidth 4, with each row losing two leading characters and gaining two trailing '.'.
std::vector<std::string> Proportional(const std::vector<std::string>& rows, int& inkWidth) {
  int first = 8, last = -1;
  for (const auto& row : rows) {
    for (int x = 0; x < static_cast<int>(row.size()); ++x) {
      if (row[static_cast<std::size_t>(x)] == '#') {
        first = std::min(first, x);
        last = std::max(last, x);
      }
    }
  }
  // first starts at 8, so a blank glyph leaves first 8 above last -1 and gives width 0, and its
  // rows are returned unshifted.
  inkWidth = last < first ? 0 : last - first + 1;
  if (inkWidth == 0) return rows;
  std::vector<std::string> moved;
  for (const auto& row : rows) moved.push_back(row.substr(static_cast<std::size_t>(first)) + std::string(static_cast<std::size_t>(first), '.'));
  return moved;
}

// Turns '#' rows into one digit per pixel, '0' to '3', for the 2-bit font. Because the right-hand
// mark needs a '0', a pixel both right of ink and below ink keeps '2', whichever row is scanned
// first. Rows are read at columns 0..7, so each must be at least 8 characters.
std::vector<std::string> Shaded(const std::vector<std::string>& rows) {
  std::vector<std::string> values(rows.size(), std::string(8, '0'));
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < 8; ++x) {
      if (rows[y][x] != '#') continue;
      values[y][x] = '3';
      if (x + 1 < 8 && rows[y][x + 1] != '#' && values[y][x + 1] == '0') values[y][x + 1] = '1';
      if (y + 1 < rows.size() && rows[y + 1][x] != '#') values[y + 1][x] = '2';
    }
  }
  return values;
}

}  // namespace

bool HaveUnifont() { return std::filesystem::exists(kUnifontHex); }

// Cell(8, 16) is the default cell; the shaded form adds 2 bits per pixel and 8*16*2/8 = 32 bytes
// per cell. Each kept code maps to the count of glyphs added before it, which keeps glyph i on the
// i-th kept code.
NftrBuilder UnifontBuilder(FontKind kind, std::u16string_view codes) {
  const auto glyphs = ReadHexGlyphs(kUnifontHex, codes);
  NftrBuilder builder;
  builder.Cell(8, 16);
  if (kind == FontKind::Shaded) builder.BitsPerPixel(2).Cell(8, 16, 8 * 16 * 2 / 8);
  if (kind == FontKind::Wide) builder.Cell(16, 16);
  std::vector<std::array<std::uint8_t, 3>> widths;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> map;
  for (char16_t code : codes) {
    const auto found = glyphs.find(code);
    // Codes the hex file lacks are dropped, and 16-pixel glyphs are dropped from every kind but
    // Wide.
    if (found == glyphs.end()) continue;
    const auto width = static_cast<std::uint8_t>(found->second.front().size());
    if (width != 8 && kind != FontKind::Wide) continue;
    map.emplace_back(code, static_cast<std::uint16_t>(map.size()));
    switch (kind) {
      case FontKind::Monospaced:
        builder.Glyph(found->second);
        widths.push_back({0, 8, 8});
        break;
      case FontKind::Proportional: {
        int inkWidth = 0;
        builder.Glyph(Proportional(found->second, inkWidth));
        // A glyph with no ink, such as space, gets advance 4.
        const auto advance = static_cast<std::uint8_t>(inkWidth == 0 ? 4 : inkWidth);
        widths.push_back({0, advance, advance});
        break;
      }
      case FontKind::Shaded:
        builder.ShadedGlyph(Shaded(found->second));
        widths.push_back({0, 8, 8});
        break;
      case FontKind::Wide:
        builder.Glyph(found->second);
        widths.push_back({0, width, width});
        break;
    }
  }
  builder.Widths(0, widths).MapScan(map).LineFeed(18);
  return builder;
}

// Returns an empty DecodedFont on failure, after recording the error, so the caller does not stop
// at this point.
DecodedFont Decode(const NftrBuilder& builder) {
  auto result = DecodeNftr(builder.Build(), "fixture.nftr");
  EXPECT_TRUE(result.ok()) << result.error();
  return result.ok() ? std::move(result).value() : DecodedFont{};
}

exact::ExactFontIndex IndexOf(const DecodedFont& font) {
  auto result = exact::ExactFontIndex::Build(font);
  EXPECT_TRUE(result.ok()) << result.error();
  return std::move(result).value();
}

// Each glyph's rows are resized to the cell height, so rows not given become empty strings. Codes
// are mapped in the order they are given.
exact::ExactFontIndex IndexOfDrawn(const std::vector<DrawnGlyph>& glyphs, int width, int height) {
  NftrBuilder builder;
  builder.Cell(width, height);
  std::vector<std::pair<std::uint16_t, std::uint16_t>> map;
  for (const DrawnGlyph& glyph : glyphs) {
    std::vector<std::string> rows = glyph.rows;
    rows.resize(static_cast<std::size_t>(height));
    builder.Glyph(rows);
    map.emplace_back(glyph.code, static_cast<std::uint16_t>(map.size()));
  }
  builder.MapScan(map);
  return IndexOf(Decode(builder));
}

}  // namespace vireon::testing
