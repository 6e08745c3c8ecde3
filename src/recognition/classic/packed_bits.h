#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace vireon::packed {

// Pattern texts of '0'/'1' characters held as bits, 64 to a word, the first character in
// the most significant bit. Every packed text carries one spare zero word at its end, so
// that a 64-bit window may start at any bit of the text without a bounds test.
inline constexpr std::size_t kWordBits = 64;

inline constexpr std::size_t WordsFor(std::size_t bits) { return (bits + kWordBits - 1) / kWordBits + 1; }

// Eight characters as eight bits, the first in the most significant one: a character's
// byte is zero after the exclusive-or exactly when it is '1', and the multiplication
// gathers the eight zero flags into the top byte in reversed order without carries.
inline std::uint64_t PackEight(const char* text) {
  constexpr std::uint64_t kOnes = 0x3131313131313131ull;
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  std::uint64_t bytes;
  std::memcpy(&bytes, text, sizeof bytes);
  bytes ^= kOnes;
  const std::uint64_t nonZero = ((bytes & kLow7) + kLow7) | bytes;
  const std::uint64_t zeroFlags = (~nonZero & ~kLow7) >> 7;
  return (zeroFlags * 0x8040201008040201ull) >> 56;
}

// Writes `text` into `words` (WordsFor(text.size()) of them, all zero beforehand). Any
// character other than '1' counts as a 0 bit.
inline void Pack(std::string_view text, std::span<std::uint64_t> words) {
  static_assert(std::endian::native == std::endian::little, "eight characters are read as one word, first lowest");
  std::size_t at = 0;
  for (std::uint64_t& word : words) {
    const std::size_t end = std::min(text.size(), at + kWordBits);
    std::uint64_t value = 0;
    std::size_t i = at;
    for (; i + 8 <= end; i += 8) value = value << 8 | PackEight(text.data() + i);
    for (; i < end; ++i) value = value << 1 | static_cast<std::uint64_t>(text[i] == '1');
    if (end > at) word = value << (kWordBits - (end - at));
    at = end;
  }
}

// The 64 bits starting at bit `offset`; bits past the text read as 0.
inline std::uint64_t Window(const std::uint64_t* words, std::size_t offset) {
  const std::size_t word = offset / kWordBits;
  const std::size_t shift = offset % kWordBits;
  if (shift == 0) return words[word];
  return words[word] << shift | words[word + 1] >> (kWordBits - shift);
}

// A mask of the first `bits` (1..64) bits of a word.
inline std::uint64_t LeadingMask(std::size_t bits) { return bits >= kWordBits ? ~std::uint64_t{0} : ~(~std::uint64_t{0} >> bits); }

// Whether the `length` bits of `box` (packed from bit 0) equal those of `text` from `offset`.
inline bool EqualAt(const std::uint64_t* text, std::size_t offset, const std::uint64_t* box, std::size_t length) {
  std::size_t word = 0;
  for (std::size_t done = 0; done < length; done += kWordBits, ++word) {
    const std::uint64_t mask = LeadingMask(length - done);
    if (((Window(text, offset + done) ^ box[word]) & mask) != 0) return false;
  }
  return true;
}

// A hash of the `length` bits of `text` from `offset`. Equal bit texts hash alike
// whatever their offsets; a hit is always confirmed by comparing the bits.
inline std::uint64_t HashAt(const std::uint64_t* text, std::size_t offset, std::size_t length) {
  std::uint64_t hash = length * 0x9E3779B97F4A7C15ull;
  for (std::size_t done = 0; done < length; done += kWordBits) {
    hash = (hash ^ (Window(text, offset + done) & LeadingMask(length - done))) * 0xBF58476D1CE4E5B9ull;
    hash ^= hash >> 31;
  }
  return hash;
}

}  // namespace vireon::packed
