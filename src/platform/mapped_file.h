#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/result.h"

namespace vireon {

// A whole file mapped read-only. The mapping stays valid while the object lives, also
// when the file is replaced by rename (the old contents stay mapped); it is never written
// through. An empty file gives an empty span.
class MappedFile {
 public:
  // Errors give the reason alone ("no such file", the system's message).
  static Result<std::shared_ptr<const MappedFile>> Open(const std::string& path);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  std::span<const std::uint8_t> Bytes() const { return {data_, size_}; }

 private:
  MappedFile(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace vireon
