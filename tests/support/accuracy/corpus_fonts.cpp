#include "tests/support/accuracy/corpus_fonts.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <initializer_list>
#include <utility>

#include "font/nftr_decoder.h"
#include "tests/support/nftr_builder.h"

namespace vireon::testing {
namespace {

constexpr int kLineFeed = 18;

// The codes of the ranges given as inclusive pairs.
std::u16string Ranges(std::initializer_list<std::pair<char16_t, char16_t>> ranges) {
  std::u16string codes;
  for (const auto& [first, last] : ranges) {
    for (char32_t c = first; c <= last; ++c) codes.push_back(static_cast<char16_t>(c));
  }
  return codes;
}

// Every code of the plane but surrogates and private use, which Unifont leaves blank or
// draws as code boxes.
std::u16string PlaneCodes() { return Ranges({{0x20, 0x7E}, {0xA0, 0xD7FF}, {0xF900, 0xFFFD}}); }

std::u16string LatinCodes() { return Ranges({{0x20, 0x7E}, {0xA1, 0xFF}, {0x100, 0x17F}}); }

std::u16string ShadedCodes() { return Ranges({{0x20, 0x7E}, {0xC0, 0xFF}, {0x391, 0x3C9}, {0x401, 0x45F}}); }

std::u16string JapaneseCodes() {
  std::u16string codes = Ranges({{0x20, 0x7E}, {0x3000, 0x303F}, {0x3041, 0x30FF}, {0xFF01, 0xFF5E}});
  // Spread over the unified block, as a game's set of a few thousand kanji is.
  for (char32_t c = 0x4E00; c <= 0x9FFF && codes.size() < 3500; c += 8) codes.push_back(static_cast<char16_t>(c));
  // The ellipsis the texts end words with: a game's Japanese font has it, and without it
  // the picture held no trace of what the expected text said.
  codes.push_back(u'\u2026');
  return codes;
}

int LastInkColumn(const std::vector<std::string>& rows) {
  int last = -1;
  for (const auto& row : rows) {
    for (int x = 0; x < static_cast<int>(row.size()); ++x) {
      if (row[static_cast<std::size_t>(x)] == '#') last = std::max(last, x);
    }
  }
  return last;
}

// A 2-bit glyph: the body in value 1, and value 2 on blank pixels right of or below ink,
// the shaded edge DS fonts draw around their letters.
std::vector<std::string> ShadedRows(const std::vector<std::string>& rows, int width, int height) {
  std::vector<std::string> shaded(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), '0'));
  auto ink = [&](int x, int y) {
    return y >= 0 && y < static_cast<int>(rows.size()) && x >= 0 && x < static_cast<int>(rows[static_cast<std::size_t>(y)].size()) &&
           rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#';
  };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      char& value = shaded[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
      if (ink(x, y)) value = '1';
      else if (ink(x - 1, y) || ink(x, y - 1)) value = '2';
    }
  }
  return shaded;
}

Result<CorpusFont> Finish(CorpusFont font, const NftrBuilder& builder) {
  auto decoded = DecodeNftr(builder.Build(), font.name);
  if (!decoded.ok()) return Result<CorpusFont>::Failure(decoded.error());
  auto index = exact::ExactFontIndex::Build(std::move(decoded).value());
  if (!index.ok()) return Result<CorpusFont>::Failure(index.error());
  font.index = std::make_shared<const exact::ExactFontIndex>(std::move(index).value());
  return font;
}

}  // namespace

bool CorpusFont::Has(char16_t code) const { return std::binary_search(codes.begin(), codes.end(), code); }

const char* NameOf(CorpusFontKind kind) {
  switch (kind) {
    case CorpusFontKind::FullUnifont: return "unifont-full";
    case CorpusFontKind::LatinProportional: return "latin-proportional";
    case CorpusFontKind::Shaded2Bit: return "shaded-2bit";
    case CorpusFontKind::Japanese: return "japanese";
  }
  return "?";
}

Result<CorpusFont> MakeCorpusFont(CorpusFontKind kind) {
  if (!std::filesystem::exists(kUnifontHex)) return Result<CorpusFont>::Failure(std::string("no ") + kUnifontHex + " (package unifont)");
  std::u16string wanted;
  switch (kind) {
    case CorpusFontKind::FullUnifont: wanted = PlaneCodes(); break;
    case CorpusFontKind::LatinProportional: wanted = LatinCodes(); break;
    case CorpusFontKind::Shaded2Bit: wanted = ShadedCodes(); break;
    case CorpusFontKind::Japanese: wanted = JapaneseCodes(); break;
  }
  const auto glyphs = ReadHexGlyphs(kUnifontHex, wanted);
  CorpusFont font;
  font.kind = kind;
  font.name = std::string(NameOf(kind)) + ".nftr";
  NftrBuilder builder;
  const bool shaded = kind == CorpusFontKind::Shaded2Bit;
  const bool proportional = kind == CorpusFontKind::LatinProportional;
  const int cellWidth = shaded ? 9 : proportional ? 8 : 16;
  const int cellHeight = shaded ? 17 : 16;
  // 2-bit cells need their byte size given: the default assumes 1 bit per pixel.
  builder.Cell(cellWidth, cellHeight, shaded ? (cellWidth * cellHeight * 2 + 7) / 8 : 0).LineFeed(kLineFeed);
  if (shaded) {
    builder.BitsPerPixel(2);
    font.shadeCount = 3;
  }
  std::vector<std::array<std::uint8_t, 3>> widths;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> map;
  for (char16_t code : wanted) {
    const auto found = glyphs.find(code);
    if (found == glyphs.end()) continue;
    const auto& rows = found->second;
    const int drawnWidth = static_cast<int>(rows.front().size());
    if (drawnWidth > cellWidth) continue;
    map.emplace_back(code, static_cast<std::uint16_t>(map.size()));
    font.codes += code;
    const int last = LastInkColumn(rows);
    font.advances[code] = static_cast<std::uint8_t>(shaded ? cellWidth : !proportional ? drawnWidth : last < 0 ? 4 : last + 2);
    if (shaded) {
      builder.ShadedGlyph(ShadedRows(rows, cellWidth, cellHeight));
      widths.push_back({0, static_cast<std::uint8_t>(cellWidth), static_cast<std::uint8_t>(cellWidth)});
    } else if (proportional) {
      builder.Glyph(rows);
      widths.push_back({0, static_cast<std::uint8_t>(drawnWidth), font.advances[code]});
    } else {
      builder.Glyph(rows);
      widths.push_back({0, static_cast<std::uint8_t>(drawnWidth), static_cast<std::uint8_t>(drawnWidth)});
    }
  }
  std::sort(font.codes.begin(), font.codes.end());
  builder.Widths(0, widths).MapScan(map);
  return Finish(std::move(font), builder);
}

}  // namespace vireon::testing
