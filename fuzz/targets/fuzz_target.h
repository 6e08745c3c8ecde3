#pragma once

#include <cstdio>
#include <cstdlib>

#include "fuzz/entries/fuzz_entries.h"

namespace vireon::fuzzing {

// A broken property is reported like a crash, so the fuzzer keeps the input that shows it.
inline int RunEntry(Finding (*entry)(std::span<const std::uint8_t>), const std::uint8_t* data, std::size_t size) {
  if (const Finding finding = entry(std::span<const std::uint8_t>(data, size))) {
    std::fprintf(stderr, "Broken property: %s\n", finding->c_str());
    std::abort();
  }
  return 0;
}

}  // namespace vireon::fuzzing
