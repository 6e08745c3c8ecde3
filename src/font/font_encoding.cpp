#include "font/font_encoding.h"

#include <algorithm>
#include <array>

namespace vireon {
namespace {

constexpr std::uint16_t kSingleByteLimit = 0x100;
constexpr std::uint16_t kFirstSurrogate = 0xD800;
constexpr std::uint16_t kLastSurrogate = 0xDFFF;
constexpr std::array<char, 16> kHexDigits = {'0', '1', '2', '3', '4', '5', '6', '7',
                                             '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};

std::uint8_t Byte(unsigned value) { return static_cast<std::uint8_t>(value & 0xFF); }

std::vector<std::uint8_t> Utf8Bytes(std::uint16_t code) {
  if (code >= kFirstSurrogate && code <= kLastSurrogate) return {};
  if (code < 0x80) return {Byte(code)};
  if (code < 0x800) return {Byte(0xC0 | code >> 6), Byte(0x80 | (code & 0x3F))};
  return {Byte(0xE0 | code >> 12), Byte(0x80 | ((code >> 6) & 0x3F)), Byte(0x80 | (code & 0x3F))};
}

std::optional<int> HexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  return std::nullopt;
}

}  // namespace

std::vector<std::uint8_t> CodeBytes(FontEncoding encoding, std::uint16_t code) {
  switch (encoding) {
    case FontEncoding::Utf8: return Utf8Bytes(code);
    case FontEncoding::Utf16: return {Byte(code), Byte(code >> 8)};
    case FontEncoding::ShiftJis:
      if (code < kSingleByteLimit) return {Byte(code)};
      return {Byte(code >> 8), Byte(code)};
    case FontEncoding::Windows1252:
      if (code < kSingleByteLimit) return {Byte(code)};
      return {};
  }
  return {};
}

std::optional<std::uint16_t> CodeFromBytes(FontEncoding encoding, std::span<const std::uint8_t> bytes) {
  // Every encoding here spends at most three bytes on a code; reading the candidate value
  // first and then asking CodeBytes for its form keeps the two directions in one place.
  if (bytes.empty() || bytes.size() > 3) return std::nullopt;
  std::optional<std::uint16_t> candidate;
  switch (encoding) {
    case FontEncoding::Utf8: {
      std::uint32_t value = bytes[0];
      if (bytes.size() == 2) value = (bytes[0] & 0x1Fu) << 6 | (bytes[1] & 0x3Fu);
      if (bytes.size() == 3) value = (bytes[0] & 0x0Fu) << 12 | (bytes[1] & 0x3Fu) << 6 | (bytes[2] & 0x3Fu);
      candidate = static_cast<std::uint16_t>(value);
      break;
    }
    case FontEncoding::Utf16:
      if (bytes.size() == 2) candidate = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
      break;
    case FontEncoding::ShiftJis:
    case FontEncoding::Windows1252:
      if (bytes.size() == 1) candidate = bytes[0];
      if (bytes.size() == 2) candidate = static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
      break;
  }
  if (!candidate) return std::nullopt;
  const std::vector<std::uint8_t> form = CodeBytes(encoding, *candidate);
  if (!std::equal(form.begin(), form.end(), bytes.begin(), bytes.end())) return std::nullopt;
  return candidate;
}

std::string HexDigits(std::span<const std::uint8_t> bytes) {
  std::string digits;
  digits.reserve(bytes.size() * 2);
  for (const std::uint8_t byte : bytes) {
    digits += kHexDigits[byte >> 4];
    digits += kHexDigits[byte & 0x0F];
  }
  return digits;
}

std::optional<std::vector<std::uint8_t>> BytesFromHexDigits(std::string_view digits) {
  if (digits.size() % 2 != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(digits.size() / 2);
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const auto high = HexValue(digits[i]);
    const auto low = HexValue(digits[i + 1]);
    if (!high || !low) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(*high << 4 | *low));
  }
  return bytes;
}

}  // namespace vireon
