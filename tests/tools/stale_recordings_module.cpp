// A recordings module from another build, as an old install left beside a new program
// would be: the program must refuse it by its version before calling anything in it.

#include <cstdint>

namespace {

struct OldModule {
  std::uint32_t version;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const void* vireon_recordings_module() {
  static const OldModule kModule{0};
  return &kModule;
}
