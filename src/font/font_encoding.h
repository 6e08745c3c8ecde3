#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "font/nftr_decoder.h"

namespace vireon {

// The bytes a game stores for one character-map code in the font's encoding, which is
// what its script data holds: UTF-8 of the code's Unicode value; UTF-16 as one
// little-endian unit (the DS is little-endian); Shift-JIS as one byte below 0x100 and
// otherwise lead byte then trail byte; Windows-1252 as one byte. Empty when the code has
// no form in the encoding (a surrogate in UTF-8, a code above 0xFF in Windows-1252).
std::vector<std::uint8_t> CodeBytes(FontEncoding encoding, std::uint16_t code);

// The code whose CodeBytes are exactly `bytes`, or nothing when no code has that form.
std::optional<std::uint16_t> CodeFromBytes(FontEncoding encoding, std::span<const std::uint8_t> bytes);

// Bytes as upper-case hex digit pairs with nothing between them ("82A0").
std::string HexDigits(std::span<const std::uint8_t> bytes);

// The bytes of a string of hex digit pairs, or nothing when it holds anything else or an
// odd number of digits.
std::optional<std::vector<std::uint8_t>> BytesFromHexDigits(std::string_view digits);

}  // namespace vireon
