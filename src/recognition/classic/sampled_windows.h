#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "recognition/classic/packed_bits.h"

namespace vireon::packed {

// Every pattern's windows of `WindowBits` bits that start at multiples of `Step` bits,
// listed by value with a counting sort so that each value's entries stay in font order.
// A box of at least WindowBits + Step - 1 bits that occurs in a pattern covers one such
// window entirely, whatever the offset of the occurrence.
template <std::size_t WindowBits, std::size_t Step>
class SampledWindows {
 public:
  static constexpr std::size_t kShortestBox = WindowBits + Step - 1;

  // `patterns` holds `count` packed patterns of `length` bits, `words` words each.
  // Leaves the index empty when the entries could not be numbered in 32 bits.
  SampledWindows(const std::vector<std::uint64_t>& patterns, std::size_t count, std::size_t words, std::size_t length)
      : words_(words), length_(length) {
    if (length < WindowBits) return;
    samples_ = (length - WindowBits) / Step + 1;
    const std::size_t entries = count * samples_;
    if (entries >= std::numeric_limits<std::uint32_t>::max()) return;
    starts_.assign(kValues + 1, 0);
    for (std::size_t k = 0; k < count; ++k) {
      for (std::size_t t = 0; t < samples_; ++t) ++starts_[Value(patterns.data() + k * words, t * Step) + 1];
    }
    for (std::size_t v = 1; v <= kValues; ++v) starts_[v] += starts_[v - 1];
    std::vector<std::uint32_t> next(starts_.begin(), starts_.end() - 1);
    entries_.resize(entries);
    std::uint32_t entry = 0;
    for (std::size_t k = 0; k < count; ++k) {
      for (std::size_t t = 0; t < samples_; ++t, ++entry) entries_[next[Value(patterns.data() + k * words, t * Step)]++] = entry;
    }
  }

  bool Covers(std::size_t boxLength) const { return boxLength >= kShortestBox && !starts_.empty(); }

  // The lowest of `positions` below `best` whose pattern contains `box`, or `best`. An
  // occurrence at pattern offset p first covers the window that starts at the next
  // multiple of the step, at box offset (step - p % step) % step, and every step after
  // it: one residue class of box offsets. Each class is searched through its rarest
  // window.
  std::int32_t FirstContaining(const std::vector<std::uint64_t>& patterns, const std::vector<std::int32_t>& positions,
                               const std::uint64_t* box, std::size_t boxLength, std::int32_t best) const {
    for (std::size_t residue = 0; residue < Step; ++residue) {
      std::size_t chosen = residue;
      std::uint32_t chosenValue = Value(box, residue);
      for (std::size_t offset = residue + Step; offset + WindowBits <= boxLength; offset += Step) {
        const std::uint32_t value = Value(box, offset);
        if (BucketSize(value) < BucketSize(chosenValue)) chosen = offset, chosenValue = value;
      }
      for (std::uint32_t i = starts_[chosenValue]; i < starts_[chosenValue + 1]; ++i) {
        const std::size_t k = entries_[i] / samples_;
        if (positions[k] >= best) break;
        const std::size_t sampleStart = entries_[i] % samples_ * Step;
        if (sampleStart < chosen || sampleStart - chosen + boxLength > length_) continue;
        if (EqualAt(patterns.data() + k * words_, sampleStart - chosen, box, boxLength)) {
          best = positions[k];
          break;
        }
      }
    }
    return best;
  }

  std::size_t MemoryBytes() const { return (starts_.capacity() + entries_.capacity()) * sizeof(std::uint32_t); }

 private:
  static constexpr std::size_t kValues = std::size_t{1} << WindowBits;

  static std::uint32_t Value(const std::uint64_t* words, std::size_t offset) {
    return static_cast<std::uint32_t>(Window(words, offset) >> (kWordBits - WindowBits));
  }
  std::uint32_t BucketSize(std::uint32_t value) const { return starts_[value + 1] - starts_[value]; }

  std::size_t words_;
  std::size_t length_;
  std::size_t samples_ = 0;             // sampled windows per pattern
  std::vector<std::uint32_t> starts_;   // per window value, where its entries start
  std::vector<std::uint32_t> entries_;  // pattern number * samples_ + sample number
};

}  // namespace vireon::packed
