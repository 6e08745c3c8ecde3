#include "fuzz/entries/scratch_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace vireon::fuzzing {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
  // A fuzzer that stops on a fault, or at its time limit, ends without running destructors;
  // scripts/fuzz.sh therefore names a folder of its own in TMPDIR and removes it afterwards.
  std::error_code error;
  const bool memory = std::getenv("TMPDIR") == nullptr && fs::is_directory("/dev/shm", error) &&
                      ::access("/dev/shm", W_OK) == 0;
  std::string pattern = ((memory ? fs::path("/dev/shm") : fs::temp_directory_path()) / "vireon-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

const fs::path& ScratchFolder::Fresh() const {
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(path_, ignored)) fs::remove_all(entry.path(), ignored);
  return path_;
}

}  // namespace vireon::fuzzing
