#include "fuzz_target.h"
#include "image_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return vireon::fuzzing::RunEntry(vireon::fuzzing::CheckImageLoading, data, size);
}
