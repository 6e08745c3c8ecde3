#include <array>

#include "font/nftr_font.h"

namespace vireon {

std::string ByteToBinary(int b) {
  if (b <= 0) return "0";
  std::string digits;
  for (int bit = 7; bit >= 0; --bit) {
    const bool set = ((b >> bit) & 1) != 0;
    if (set || !digits.empty()) digits += set ? '1' : '0';
  }
  return digits;
}

namespace {

// The eight pattern characters of every byte value, most significant bit first.
const std::array<std::array<char, 8>, 256>& ByteDigits() {
  static const auto table = [] {
    std::array<std::array<char, 8>, 256> digits{};
    for (int value = 0; value < 256; ++value) {
      const std::string text = ByteToBinary(value);
      const std::size_t pad = 8 - text.size();
      for (std::size_t i = 0; i < 8; ++i) digits[value][i] = i < pad ? '0' : text[i - pad];
    }
    return digits;
  }();
  return table;
}

}  // namespace

void AppendRecordPattern(std::span<const std::uint8_t> record, std::string& bits) {
  if (record.size() < 2) return;
  const auto& digits = ByteDigits();
  const std::size_t start = bits.size();
  bits.resize(start + 8 * (record.size() - 1));
  char* out = bits.data() + start;
  // The record's first byte belongs to the previous cell in this layout and is skipped.
  for (std::size_t j = 1; j < record.size(); ++j, out += 8) {
    const auto& d = digits[record[j]];
    std::copy(d.begin(), d.end(), out);
  }
}

}  // namespace vireon
