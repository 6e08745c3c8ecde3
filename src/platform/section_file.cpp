#include "platform/section_file.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace vireon {
namespace {

constexpr std::size_t kAlignment = 8;

struct FileHeader {
  std::array<char, 8> magic;
  std::uint32_t version;
  std::uint32_t sectionCount;
  std::uint64_t fontHash;
  std::uint64_t fontSize;
  std::uint64_t fileSize;
  std::uint64_t checksum;  // XXH3-64 of every byte after the header
};

struct SectionEntry {
  std::uint32_t id;
  std::uint32_t elementSize;
  std::uint64_t offset;
  std::uint64_t count;
};

static_assert(std::has_unique_object_representations_v<FileHeader> && std::has_unique_object_representations_v<SectionEntry> &&
              sizeof(FileHeader) % kAlignment == 0 && sizeof(SectionEntry) % kAlignment == 0);

std::size_t Aligned(std::size_t size) { return (size + kAlignment - 1) / kAlignment * kAlignment; }

std::size_t TableEnd(std::size_t sectionCount) { return sizeof(FileHeader) + sectionCount * sizeof(SectionEntry); }

}  // namespace

SectionFileWriter::SectionFileWriter(std::size_t sectionCount) : sectionCount_(sectionCount), bytes_(TableEnd(sectionCount), 0) {}

void SectionFileWriter::AddBytes(std::uint32_t id, std::uint32_t elementSize, const void* data, std::size_t count) {
  const std::size_t offset = Aligned(bytes_.size());
  const std::size_t size = count * elementSize;
  bytes_.resize(offset + size, 0);
  if (size > 0) std::memcpy(bytes_.data() + offset, data, size);
  const SectionEntry entry{id, elementSize, offset, count};
  std::memcpy(bytes_.data() + sizeof(FileHeader) + id * sizeof(SectionEntry), &entry, sizeof entry);
}

std::vector<std::uint8_t> SectionFileWriter::Finish(const SectionFileKind& kind, const SectionFileSource& source) {
  bytes_.resize(Aligned(bytes_.size()), 0);
  FileHeader header{kind.magic, kind.version, static_cast<std::uint32_t>(sectionCount_), source.hash, source.size, bytes_.size(), 0};
  header.checksum = XXH3_64bits(bytes_.data() + sizeof(FileHeader), bytes_.size() - sizeof(FileHeader));
  std::memcpy(bytes_.data(), &header, sizeof header);
  return std::move(bytes_);
}

Result<SectionFile> SectionFile::Open(std::span<const std::uint8_t> file, const SectionFileKind& kind, const SectionFileSource& source) {
  using Refusal = Result<SectionFile>;
  const std::size_t sectionCount = kind.elementSizes.size();
  const std::size_t tableEnd = TableEnd(sectionCount);
  if (file.size() < tableEnd) return Refusal::Failure("the file is " + std::to_string(file.size()) + " bytes long, shorter than its header");
  // The mapping is page-aligned, so every 8-aligned offset in it is aligned for the tables.
  if (reinterpret_cast<std::uintptr_t>(file.data()) % kAlignment != 0) return Refusal::Failure("the bytes are not aligned");
  FileHeader header;
  std::memcpy(&header, file.data(), sizeof header);
  if (header.magic != kind.magic) return Refusal::Failure(std::string("not a ") + kind.name);
  if (header.version != kind.version) {
    return Refusal::Failure("layout version " + std::to_string(header.version) + ", not " + std::to_string(kind.version));
  }
  if (header.sectionCount != sectionCount) return Refusal::Failure("a section count of " + std::to_string(header.sectionCount));
  if (header.fontHash != source.hash || header.fontSize != source.size) return Refusal::Failure("made from another font");
  if (header.fileSize != file.size()) {
    return Refusal::Failure("the file is " + std::to_string(file.size()) + " bytes long, not " + std::to_string(header.fileSize));
  }
  if (XXH3_64bits(file.data() + sizeof(FileHeader), file.size() - sizeof(FileHeader)) != header.checksum) {
    return Refusal::Failure("the checksum does not match");
  }

  std::vector<Entry> entries(sectionCount);
  for (std::uint32_t id = 0; id < sectionCount; ++id) {
    SectionEntry entry;
    std::memcpy(&entry, file.data() + sizeof(FileHeader) + id * sizeof(SectionEntry), sizeof entry);
    if (entry.id != id || entry.elementSize != kind.elementSizes[id]) {
      return Refusal::Failure("section " + std::to_string(id) + " is not what it should be");
    }
    if (entry.offset % kAlignment != 0 || entry.offset < tableEnd || entry.offset > file.size() ||
        entry.count > (file.size() - entry.offset) / entry.elementSize) {
      return Refusal::Failure("section " + std::to_string(id) + " lies outside the file");
    }
    entries[id] = {entry.offset, entry.count};
  }
  return SectionFile(file, std::move(entries));
}

}  // namespace vireon
