#include "tests/tools/ocr_fixtures.h"

#include <QImage>
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace vireon::testing {
namespace {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr int kAdvance = kGlyphWidth + 2;
constexpr int kLinePitch = kGlyphHeight + 3;
constexpr int kMarginX = 4;
constexpr int kMarginY = 2;

// Every glyph's ink stays within 5 x 7 pixels, no column of it blank between inked ones,
// so two blank columns always part neighbours and never split a character.
const std::map<char, std::vector<std::string>>& Glyphs() {
  static const std::map<char, std::vector<std::string>> glyphs = {
      {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
      {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
      {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
      {'I', {"###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"}},
      {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
      {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
      {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
      {'V', {"#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."}},
      {'*', {"#####", "#...#", "#...#", "#...#", "#...#", "#...#", "#####"}},
  };
  return glyphs;
}

// The glyph in its 8 x 10 cell: two blank columns on the left and one blank row above, so
// a box that starts one or two columns left of the ink still reads the glyph's pattern.
std::vector<std::string> CellRows(const std::vector<std::string>& glyph) {
  std::vector<std::string> rows(10, std::string(8, '.'));
  for (std::size_t y = 0; y < glyph.size(); ++y) rows[y + 1].replace(2, glyph[y].size(), glyph[y]);
  return rows;
}

void Append16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void Append32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Append16(out, value & 0xFFFF);
  Append16(out, value >> 16);
}

std::uint8_t Red(Color c) { return static_cast<std::uint8_t>(c & 0xFF); }
std::uint8_t Green(Color c) { return static_cast<std::uint8_t>((c >> 8) & 0xFF); }
std::uint8_t Blue(Color c) { return static_cast<std::uint8_t>((c >> 16) & 0xFF); }

// A Windows bitmap with a BITMAPINFOHEADER, rows stored bottom-up and padded to 4 bytes.
std::vector<std::uint8_t> BmpBytes(const Picture& picture, int bitsPerPixel) {
  std::vector<Color> palette;
  if (bitsPerPixel <= 8) {
    for (const Color c : picture.pixels) {
      if (std::find(palette.begin(), palette.end(), c) == palette.end()) palette.push_back(c);
    }
    if (palette.size() > (1u << bitsPerPixel)) throw std::invalid_argument("too many colours for the palette");
    palette.resize(1u << bitsPerPixel, 0);
  }
  const std::size_t rowBytes = ((static_cast<std::size_t>(picture.width) * bitsPerPixel + 31) / 32) * 4;
  const std::size_t pixelOffset = 14 + 40 + palette.size() * 4;
  const std::size_t fileSize = pixelOffset + rowBytes * static_cast<std::size_t>(picture.height);

  std::vector<std::uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Append32(out, static_cast<std::uint32_t>(fileSize));
  Append32(out, 0);
  Append32(out, static_cast<std::uint32_t>(pixelOffset));
  Append32(out, 40);
  Append32(out, static_cast<std::uint32_t>(picture.width));
  Append32(out, static_cast<std::uint32_t>(picture.height));
  Append16(out, 1);
  Append16(out, static_cast<std::uint32_t>(bitsPerPixel));
  Append32(out, 0);  // BI_RGB
  Append32(out, static_cast<std::uint32_t>(rowBytes * static_cast<std::size_t>(picture.height)));
  Append32(out, 2835);
  Append32(out, 2835);
  Append32(out, bitsPerPixel <= 8 ? static_cast<std::uint32_t>(palette.size()) : 0);
  Append32(out, 0);
  for (const Color c : palette) {
    out.insert(out.end(), {Blue(c), Green(c), Red(c), 0});
  }
  for (int y = picture.height - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(rowBytes, 0);
    for (int x = 0; x < picture.width; ++x) {
      const Color c = picture.At(x, y);
      const auto index = static_cast<std::size_t>(x);
      if (bitsPerPixel <= 8) {
        const auto entry = static_cast<unsigned>(std::find(palette.begin(), palette.end(), c) - palette.begin());
        const std::size_t bit = index * static_cast<std::size_t>(bitsPerPixel);
        row[bit / 8] |= static_cast<std::uint8_t>(entry << (8 - bitsPerPixel - bit % 8));
      } else {
        const std::size_t at = index * static_cast<std::size_t>(bitsPerPixel / 8);
        row[at] = Blue(c);
        row[at + 1] = Green(c);
        row[at + 2] = Red(c);
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

NftrBuilder BuildTestFont(std::uint8_t encoding, const std::map<char, std::uint16_t>& codeOf, std::string_view without) {
  NftrBuilder font;
  font.Encoding(encoding);
  font.Cell(8, 10).ClassicReadsAll();
  std::vector<std::pair<std::uint16_t, std::uint16_t>> codes;
  std::uint16_t glyph = 0;
  for (const auto& [character, rows] : Glyphs()) {
    if (without.find(character) != std::string_view::npos) continue;
    font.Glyph(CellRows(rows));
    const auto given = codeOf.find(character);
    if (given != codeOf.end()) {
      codes.emplace_back(given->second, glyph++);
    } else {
      codes.emplace_back(character == '*' ? std::uint16_t{0xD800} : static_cast<std::uint16_t>(character), glyph++);
    }
  }
  font.MapScan(codes);
  return font;
}

}  // namespace

NftrBuilder TestFont(std::string_view without) { return BuildTestFont(1, {}, without); }

NftrBuilder TestFontCoded(std::uint8_t encoding, const std::map<char, std::uint16_t>& codes) {
  return BuildTestFont(encoding, codes, {});
}

Picture DrawText(const std::vector<std::string>& lines, Color ink, Color paper) {
  std::size_t longest = 0;
  for (const auto& line : lines) longest = std::max(longest, line.size());
  Picture picture(2 * kMarginX + static_cast<int>(longest) * kAdvance,
                  2 * kMarginY + static_cast<int>(lines.size()) * kLinePitch, paper);
  for (std::size_t row = 0; row < lines.size(); ++row) {
    const int top = kMarginY + 1 + static_cast<int>(row) * kLinePitch;
    for (std::size_t column = 0; column < lines[row].size(); ++column) {
      const auto glyph = Glyphs().find(lines[row][column]);
      if (glyph == Glyphs().end()) continue;
      const int left = kMarginX + static_cast<int>(column) * kAdvance;
      for (int y = 0; y < kGlyphHeight; ++y) {
        const std::string& pixels = glyph->second[static_cast<std::size_t>(y)];
        for (int x = 0; x < static_cast<int>(pixels.size()); ++x) {
          if (pixels[static_cast<std::size_t>(x)] == '#') picture.Set(left + x, top + y, ink);
        }
      }
    }
  }
  return picture;
}

int CountColor(const Picture& picture, Color color) {
  return static_cast<int>(std::count(picture.pixels.begin(), picture.pixels.end(), color));
}

void WriteImage(const Picture& picture, ImageEncoding encoding, const std::string& path) {
  switch (encoding) {
    case ImageEncoding::Bmp1: return WriteBytes(path, BmpBytes(picture, 1));
    case ImageEncoding::Bmp4: return WriteBytes(path, BmpBytes(picture, 4));
    case ImageEncoding::Bmp8: return WriteBytes(path, BmpBytes(picture, 8));
    case ImageEncoding::Bmp24: return WriteBytes(path, BmpBytes(picture, 24));
    case ImageEncoding::Bmp32: return WriteBytes(path, BmpBytes(picture, 32));
    case ImageEncoding::Png: break;
  }
  const QImage image = PictureImage(picture);
  if (!image.save(QString::fromStdString(path), "PNG")) throw std::runtime_error("cannot write " + path);
}

QImage PictureImage(const Picture& picture) {
  QImage image(picture.width, picture.height, QImage::Format_RGB32);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const Color c = picture.At(x, y);
      image.setPixel(x, y, qRgb(Red(c), Green(c), Blue(c)));
    }
  }
  return image;
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace vireon::testing
