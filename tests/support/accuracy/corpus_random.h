#pragma once

#include <cstdint>

namespace vireon::testing {

// A seeded sequence (SplitMix64) that gives the same numbers on every machine and standard
// library, so a seed names the same corpus everywhere.
class CorpusRandom {
 public:
  explicit CorpusRandom(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // A whole number in [0, count); 0 when count is 0.
  int Below(int count) { return count <= 0 ? 0 : static_cast<int>(Next() % static_cast<std::uint64_t>(count)); }
  int Between(int low, int high) { return low + Below(high - low + 1); }
  double Real(double low, double high) { return low + (high - low) * static_cast<double>(Next() >> 11) / static_cast<double>(1ULL << 53); }
  bool Chance(double probability) { return Real(0, 1) < probability; }

 private:
  std::uint64_t state_;
};

}  // namespace vireon::testing
