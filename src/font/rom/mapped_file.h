#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/result.h"

namespace vireon::rom {

// A file's bytes mapped read-only into memory, so a ROM image of hundreds of megabytes
// costs only the pages that are really read. Move-only; the bytes stay valid while the
// object lives.
class MappedFile {
 public:
  // A folder, a file that cannot be opened, and one the system refuses to map give a
  // message naming `path` and the reason. An empty file maps to no bytes.
  static Result<MappedFile> Open(const std::string& path);

  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }

  // Copies the bytes from `offset` into `out` with a read, not through the mapping, and
  // returns how many there were. Looking at the opening bytes of thousands of files this
  // way costs a system call each instead of a page fault each.
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const;

 private:
  MappedFile(int descriptor, const std::uint8_t* data, std::size_t size) : descriptor_(descriptor), data_(data), size_(size) {}
  void Release();

  int descriptor_ = -1;
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace vireon::rom
