// The bounded tests run in an address space of kAddressSpaceBytes, set before anything is
// allocated: a reading that grows without bound fails its test with std::bad_alloc instead
// of taking the machine's memory.
#include <sys/resource.h>

#include <cstdio>

#include <gtest/gtest.h>

#include "tests/regression/bounded_reading.h"

int main(int argc, char** argv) {
  if constexpr (!vireon::bounded_reading::UnderAddressSanitizer()) {
    const rlimit limit{vireon::bounded_reading::kAddressSpaceBytes, vireon::bounded_reading::kAddressSpaceBytes};
    if (setrlimit(RLIMIT_AS, &limit) != 0) {
      std::perror("setrlimit(RLIMIT_AS)");
      return 1;
    }
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
