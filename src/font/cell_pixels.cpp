#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <mutex>

#include "font/nftr_decoder.h"

namespace vireon {

static_assert(std::endian::native == std::endian::little, "a table entry's lowest byte is the first pixel");

namespace {

// The eight pixels of one packed byte of a 1-bit font, lowest bit first in memory.
constexpr std::array<std::uint64_t, 256> kOneBitBytes = [] {
  std::array<std::uint64_t, 256> table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    for (unsigned bit = 0; bit < 8; ++bit) table[byte] |= static_cast<std::uint64_t>((byte >> bit) & 1u) << (8 * bit);
  }
  return table;
}();

void Widen(std::span<const std::uint8_t> packed, int bitsPerPixel, std::size_t count, std::uint8_t* pixels) {
  // Pixels a short block does not hold read as no ink; the cache's reader never lends one.
  const std::size_t held = std::min(count, packed.size() * 8 / static_cast<std::size_t>(bitsPerPixel));
  std::fill(pixels + held, pixels + count, std::uint8_t{0});
  count = held;
  if (bitsPerPixel == 1) {
    // Most fonts are 1-bit; eight pixels a step keeps a large font's first look short.
    const std::size_t whole = count / 8;
    for (std::size_t at = 0; at < whole; ++at) std::memcpy(pixels + 8 * at, &kOneBitBytes[packed[at]], 8);
    for (std::size_t at = 8 * whole; at < count; ++at) pixels[at] = static_cast<std::uint8_t>((packed[at / 8] >> (at % 8)) & 1u);
    return;
  }
  const auto bits = static_cast<unsigned>(bitsPerPixel);
  const unsigned perByte = 8 / bits;
  const auto mask = static_cast<std::uint8_t>((1u << bits) - 1);
  std::size_t at = 0;
  for (std::uint8_t byte : packed) {
    for (unsigned i = 0; i < perByte && at < count; ++i, ++at) pixels[at] = static_cast<std::uint8_t>((byte >> (i * bits)) & mask);
  }
}

}  // namespace

CellPixels CellPixels::Packed(std::shared_ptr<const void> owner, std::span<const std::uint8_t> packed, int bitsPerPixel, std::size_t count) {
  CellPixels cells;
  cells.widened_ = std::make_shared<Widened>();
  cells.widened_->owner = std::move(owner);
  cells.widened_->packed = packed;
  cells.widened_->bitsPerPixel = bitsPerPixel;
  cells.widened_->count = count;
  return cells;
}

std::vector<std::uint8_t>& CellPixels::Own() {
  if (owner_ || widened_) {
    const std::span<const std::uint8_t> view = View();
    held_.assign(view.begin(), view.end());
    owner_.reset();
    lent_ = {};
    widened_.reset();
  }
  return held_;
}

std::span<const std::uint8_t> CellPixels::WidenOnce() const {
  Widened& widened = *widened_;
  std::call_once(widened.once, [&widened] {
    widened.pixels.reset(new std::uint8_t[widened.count]);
    Widen(widened.packed, widened.bitsPerPixel, widened.count, widened.pixels.get());
    widened.ready.store(true, std::memory_order_release);
  });
  return widened.View();
}

std::vector<std::uint8_t> PackCellPixels(std::span<const std::uint8_t> pixels, int bitsPerPixel) {
  const auto bits = static_cast<unsigned>(bitsPerPixel);
  const unsigned perByte = 8 / bits;
  const auto mask = static_cast<std::uint8_t>((1u << bits) - 1);
  std::vector<std::uint8_t> packed(PackedCellBytes(pixels.size(), bitsPerPixel));
  for (std::size_t at = 0; at < pixels.size(); ++at) {
    packed[at / perByte] = static_cast<std::uint8_t>(packed[at / perByte] | ((pixels[at] & mask) << ((at % perByte) * bits)));
  }
  return packed;
}

}  // namespace vireon
