#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/result.h"

namespace vireon {

// The container of the font cache's entries: a header naming the kind of file, its layout
// version and the font it was made from, a checksum of everything after the header, a
// table of typed sections, then the sections, each 8-aligned. Little-endian as the machine
// that wrote it: entries are per machine, in its cache. Opening one checks all of that
// before any section is looked at; what the sections say is the caller's to check.
struct SectionFileKind {
  std::array<char, 8> magic;
  std::uint32_t version = 0;
  // One per section, in section order; a file with other sizes or another count is refused.
  std::span<const std::uint32_t> elementSizes;
  // What the file is, for refusals ("prepared index").
  const char* name = "";
};

// The font a file was made from: a hash of its bytes and their length.
struct SectionFileSource {
  std::uint64_t hash = 0;
  std::uint64_t size = 0;
};

class SectionFileWriter {
 public:
  explicit SectionFileWriter(std::size_t sectionCount);

  template <typename T>
  void Add(std::uint32_t id, std::span<const T> elements) {
    // Every byte written must be a value: padding would carry stale memory into the file.
    static_assert(std::is_trivially_copyable_v<T> && std::has_unique_object_representations_v<T>);
    AddBytes(id, sizeof(T), elements.data(), elements.size());
  }

  std::vector<std::uint8_t> Finish(const SectionFileKind& kind, const SectionFileSource& source);

 private:
  void AddBytes(std::uint32_t id, std::uint32_t elementSize, const void* data, std::size_t count);

  std::size_t sectionCount_;
  std::vector<std::uint8_t> bytes_;
};

// The sections of a file whose header, checksum and section table were checked.
class SectionFile {
 public:
  // Errors give the reason alone ("the checksum does not match").
  static Result<SectionFile> Open(std::span<const std::uint8_t> file, const SectionFileKind& kind, const SectionFileSource& source);

  // The section's elements in place. The caller names the type whose size the kind gave.
  template <typename T>
  std::span<const T> Get(std::uint32_t id) const {
    const Entry& entry = entries_[id];
    return {reinterpret_cast<const T*>(file_.data() + entry.offset), static_cast<std::size_t>(entry.count)};
  }

 private:
  struct Entry {
    std::uint64_t offset = 0;
    std::uint64_t count = 0;
  };
  SectionFile(std::span<const std::uint8_t> file, std::vector<Entry> entries) : file_(file), entries_(std::move(entries)) {}

  std::span<const std::uint8_t> file_;
  std::vector<Entry> entries_;
};

}  // namespace vireon
