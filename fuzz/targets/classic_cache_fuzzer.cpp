#include "fuzz/targets/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return vireon::fuzzing::RunEntry(vireon::fuzzing::CheckClassicCacheFile, data, size);
}
