#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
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
  SampledWindows(std::span<const std::uint64_t> patterns, std::size_t count, std::size_t words, std::size_t length)
      : words_(words), length_(length) {
    if (length < WindowBits) return;
    samples_ = (length - WindowBits) / Step + 1;
    const std::size_t entries = count * samples_;
    if (entries >= std::numeric_limits<std::uint32_t>::max()) return;
    ownedStarts_.assign(kValues + 1, 0);
    for (std::size_t k = 0; k < count; ++k) {
      for (std::size_t t = 0; t < samples_; ++t) ++ownedStarts_[Value(patterns.data() + k * words, t * Step) + 1];
    }
    for (std::size_t v = 1; v <= kValues; ++v) ownedStarts_[v] += ownedStarts_[v - 1];
    std::vector<std::uint32_t> next(ownedStarts_.begin(), ownedStarts_.end() - 1);
    ownedEntries_.resize(entries);
    std::uint32_t entry = 0;
    for (std::size_t k = 0; k < count; ++k) {
      for (std::size_t t = 0; t < samples_; ++t, ++entry) ownedEntries_[next[Value(patterns.data() + k * words, t * Step)]++] = entry;
    }
    starts_ = ownedStarts_;
    entries_ = ownedEntries_;
  }

  // Tables kept from an earlier build (a prepared-font file), used in place: they must
  // outlive the windows. Nothing when they could not have come from `count` patterns of
  // `length` bits: the starts must rise from 0 to the number of entries, one entry per
  // window of every pattern, each entry naming one of them. (Which value each entry is
  // listed under is the file's checksum's to vouch for; a wrong one could only find a
  // match elsewhere, and every candidate is compared bit for bit before it is taken.)
  static std::optional<SampledWindows> FromTables(std::size_t count, std::size_t words, std::size_t length,
                                                  std::span<const std::uint32_t> starts, std::span<const std::uint32_t> entries) {
    SampledWindows windows(words, length);
    if (starts.empty() && entries.empty()) return windows;  // built without windows
    if (length < WindowBits || starts.size() != kValues + 1) return std::nullopt;
    windows.samples_ = (length - WindowBits) / Step + 1;
    const std::size_t total = count * windows.samples_;
    if (total >= std::numeric_limits<std::uint32_t>::max() || entries.size() != total) return std::nullopt;
    if (starts.front() != 0 || starts.back() != total) return std::nullopt;
    for (std::size_t v = 1; v < starts.size(); ++v) {
      if (starts[v] < starts[v - 1]) return std::nullopt;
    }
    for (const std::uint32_t entry : entries) {
      if (entry >= total) return std::nullopt;
    }
    windows.starts_ = starts;
    windows.entries_ = entries;
    return windows;
  }

  // What FromTables takes back; both empty when the index was built without windows.
  std::span<const std::uint32_t> Starts() const { return starts_; }
  std::span<const std::uint32_t> Entries() const { return entries_; }

  SampledWindows(SampledWindows&& other) noexcept { *this = std::move(other); }
  SampledWindows& operator=(SampledWindows&& other) noexcept {
    // The views keep pointing into the moved vectors' blocks, which move with them.
    words_ = other.words_;
    length_ = other.length_;
    samples_ = other.samples_;
    ownedStarts_ = std::move(other.ownedStarts_);
    ownedEntries_ = std::move(other.ownedEntries_);
    starts_ = other.starts_;
    entries_ = other.entries_;
    return *this;
  }

  bool Covers(std::size_t boxLength) const { return boxLength >= kShortestBox && !starts_.empty(); }

  // The lowest of `positions` below `best` whose pattern contains `box`, or `best`. An
  // occurrence at pattern offset p first covers the window that starts at the next
  // multiple of the step, at box offset (step - p % step) % step, and every step after
  // it: one residue class of box offsets. Each class is searched through its rarest
  // window.
  std::int32_t FirstContaining(std::span<const std::uint64_t> patterns, std::span<const std::int32_t> positions,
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

  std::size_t MemoryBytes() const { return (ownedStarts_.capacity() + ownedEntries_.capacity()) * sizeof(std::uint32_t); }

 private:
  static constexpr std::size_t kValues = std::size_t{1} << WindowBits;

  SampledWindows(std::size_t words, std::size_t length) : words_(words), length_(length) {}

  static std::uint32_t Value(const std::uint64_t* words, std::size_t offset) {
    return static_cast<std::uint32_t>(Window(words, offset) >> (kWordBits - WindowBits));
  }
  std::uint32_t BucketSize(std::uint32_t value) const { return starts_[value + 1] - starts_[value]; }

  std::size_t words_;
  std::size_t length_;
  std::size_t samples_ = 0;                 // sampled windows per pattern
  std::span<const std::uint32_t> starts_;   // per window value, where its entries start
  std::span<const std::uint32_t> entries_;  // pattern number * samples_ + sample number
  std::vector<std::uint32_t> ownedStarts_;  // the tables when built here, empty when kept
  std::vector<std::uint32_t> ownedEntries_;
};

}  // namespace vireon::packed
