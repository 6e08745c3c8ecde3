#pragma once

#include <filesystem>

namespace vireon::fuzzing {

// A folder of the entry functions' own: in TMPDIR when it is set, else on a memory file
// system where there is one, since the targets write and rename files for every input.
// Removed when the process ends normally.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  // Empties the folder, so every input starts from the same state.
  const std::filesystem::path& Fresh() const;

 private:
  std::filesystem::path path_;
};

}  // namespace vireon::fuzzing
