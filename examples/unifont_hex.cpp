#include "examples/unifont_hex.h"

#include <charconv>
#include <fstream>
#include <string_view>

namespace vireon::examples {
namespace {

constexpr std::size_t kNarrowDigits = 32;

std::optional<unsigned> ParseHex(std::string_view text) {
  unsigned value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value, 16);
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  return value;
}

}  // namespace

Result<std::map<char16_t, UnifontGlyph>> ReadUnifontHex(const std::string& path, char16_t first, char16_t last) {
  using Glyphs = std::map<char16_t, UnifontGlyph>;
  std::ifstream in(path);
  if (!in) return Result<Glyphs>::Failure("cannot open " + path);
  Glyphs glyphs;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t colon = line.find(':');
    const auto code = ParseHex(std::string_view(line).substr(0, colon));
    if (colon == std::string::npos || !code) {
      return Result<Glyphs>::Failure(path + ":" + std::to_string(number) + ": not a Unifont glyph line");
    }
    if (*code < first || *code > last) continue;
    const std::string_view digits = std::string_view(line).substr(colon + 1);
    if (digits.size() != kNarrowDigits) continue;
    UnifontGlyph rows{};
    for (std::size_t row = 0; row < rows.size(); ++row) {
      const auto byte = ParseHex(digits.substr(row * 2, 2));
      if (!byte) return Result<Glyphs>::Failure(path + ":" + std::to_string(number) + ": bad hex digits");
      rows[row] = static_cast<std::uint8_t>(*byte);
    }
    glyphs[static_cast<char16_t>(*code)] = rows;
  }
  return glyphs;
}

}  // namespace vireon::examples
