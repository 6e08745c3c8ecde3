#include "tests/support/render_text.h"

#include <fstream>
#include <vector>

namespace vireon::testing {
namespace {

int Channel(Color c, int shift) { return (c >> shift) & 0xFF; }

Color Mix(Color from, Color to, int step, int steps) {
  if (steps <= 0) return from;
  auto mix = [&](int shift) { return Channel(from, shift) + (Channel(to, shift) - Channel(from, shift)) * step / steps; };
  return PackColor(mix(0), mix(8), mix(16));
}

void Put(Picture& picture, int x, int y, Color c) {
  if (picture.Contains(x, y)) picture.Set(x, y, c);
}

}  // namespace

std::map<char16_t, std::vector<std::string>> ReadHexGlyphs(const std::string& path, std::u16string_view codes) {
  std::map<char16_t, std::vector<std::string>> glyphs;
  // Looked up once per line of the file, which holds some 57,000 glyphs.
  std::vector<bool> wanted(0x10000, false);
  for (char16_t c : codes) wanted[c] = true;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const unsigned long code = std::stoul(line.substr(0, colon), nullptr, 16);
    if (code > 0xFFFF || !wanted[code]) continue;
    const std::string digits = line.substr(colon + 1);
    const int width = digits.size() == 64 ? 16 : 8;
    if (digits.size() != 32 && digits.size() != 64) continue;
    std::vector<std::string> rows;
    const std::size_t perRow = static_cast<std::size_t>(width / 4);
    for (std::size_t r = 0; r < 16; ++r) {
      const unsigned long bits = std::stoul(digits.substr(r * perRow, perRow), nullptr, 16);
      std::string row;
      for (int x = width - 1; x >= 0; --x) row += (bits >> x & 1) ? '#' : '.';
      rows.push_back(row);
    }
    glyphs[static_cast<char16_t>(code)] = std::move(rows);
  }
  return glyphs;
}

void RenderText(Picture& picture, const DecodedFont& font, std::u16string_view text, int x, int y, const TextStyle& style) {
  const int lineFeed = style.lineFeed > 0 ? style.lineFeed : font.lineFeed;
  struct Cell {
    std::uint32_t glyph;
    int x, y;
  };
  std::vector<Cell> cells;
  int pen = x;
  for (char16_t c : text) {
    if (c == u'\n') {
      pen = x;
      y += lineFeed;
      continue;
    }
    const auto glyph = font.GlyphForCode(c);
    if (!glyph) continue;
    const GlyphMetrics& m = font.glyphs[*glyph].metrics;
    switch (style.rule) {
      case PenRule::FixedPitch:
        cells.push_back({*glyph, pen, y});
        pen += style.spacing;
        break;
      case PenRule::AdvanceWithLeft:
        cells.push_back({*glyph, pen + m.left, y});
        pen += m.advance + style.spacing;
        break;
      case PenRule::GlyphWidthWithLeft:
        cells.push_back({*glyph, pen + m.left, y});
        pen += m.glyphWidth + style.spacing;
        break;
    }
  }
  // The shadow goes under all the text, so a glyph's ink is never covered by a neighbour's shadow.
  for (int pass = style.shadow ? 0 : 1; pass < 2; ++pass) {
    for (const Cell& cell : cells) {
      for (int gy = 0; gy < font.cellHeight; ++gy) {
        for (int gx = 0; gx < font.cellWidth; ++gx) {
          const std::uint8_t value = font.PixelAt(cell.glyph, gx, gy);
          if (value == 0) continue;
          if (pass == 0) {
            Put(picture, cell.x + gx + style.shadowX, cell.y + gy + style.shadowY, *style.shadow);
          } else if (value < style.shades.size()) {
            Put(picture, cell.x + gx, cell.y + gy, style.shades[value]);
          }
        }
      }
    }
  }
}

void FillVerticalGradient(Picture& picture, Color top, Color bottom) {
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) picture.Set(x, y, Mix(top, bottom, y, picture.height - 1));
  }
}

void FillDiagonalGradient(Picture& picture, Color topLeft, Color bottomRight) {
  const int steps = picture.width + picture.height - 2;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) picture.Set(x, y, Mix(topLeft, bottomRight, x + y, steps));
  }
}

void FillTexture(Picture& picture, const std::vector<Color>& palette, unsigned seed) {
  std::uint32_t state = seed * 2654435761u + 1;
  for (auto& pixel : picture.pixels) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    pixel = palette[state % palette.size()];
  }
}

Picture Enlarge(const Picture& picture, int factor) {
  Picture large(picture.width * factor, picture.height * factor);
  for (int y = 0; y < large.height; ++y) {
    for (int x = 0; x < large.width; ++x) large.Set(x, y, picture.At(x / factor, y / factor));
  }
  return large;
}

}  // namespace vireon::testing
