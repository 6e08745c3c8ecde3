#pragma once

#include <cstdint>

namespace vireon::bounded_reading {

// The address space the bounded tests run in: the pictures, both fonts prepared for both
// engines, and what any one reading may take on top.
inline constexpr std::uint64_t kAddressSpaceBytes = std::uint64_t{1} << 30;

// AddressSanitizer reserves terabytes of address space for its shadow memory, so no
// address-space limit can be set under it; its builds read without one.
constexpr bool UnderAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

}  // namespace vireon::bounded_reading
