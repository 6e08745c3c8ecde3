#include "recognition/classic/classic_index_file.h"

#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace vireon {
namespace {

// Layout, little-endian as the machine that wrote it (files are per machine, in its
// cache): the fields of FileHeader, then kSectionCount entries of SectionEntry, then the
// sections.
constexpr std::array<char, 8> kMagic = {'V', 'I', 'R', 'E', 'O', 'N', 'C', 'I'};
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

struct IndexScalars {
  std::int32_t firstEmpty;
  std::int32_t firstNonEmpty;
  std::int32_t lastPosition;
  std::int32_t unused;
};

// One length group; its tables follow those of the groups before it in each section.
struct GroupRecord {
  std::uint64_t length;
  std::uint64_t patternCount;
  std::uint64_t tableSlots;
  std::uint64_t windowStartCount;
  std::uint64_t windowEntryCount;
};

enum Section : std::uint32_t { kScalars, kGroups, kPacked, kPositions, kHashes, kTable, kWindowStarts, kWindowEntries, kSectionCount };

constexpr std::array<std::uint32_t, kSectionCount> kElementSizes = {
    sizeof(IndexScalars), sizeof(GroupRecord), sizeof(std::uint64_t), sizeof(std::int32_t),
    sizeof(std::uint64_t), sizeof(std::uint32_t), sizeof(std::uint32_t), sizeof(std::uint32_t)};

static_assert(std::is_trivially_copyable_v<FileHeader> && std::is_trivially_copyable_v<GroupRecord> &&
              sizeof(FileHeader) % kAlignment == 0 && sizeof(SectionEntry) % kAlignment == 0);

std::size_t Aligned(std::size_t size) { return (size + kAlignment - 1) / kAlignment * kAlignment; }

constexpr std::size_t kTableEnd = sizeof(FileHeader) + kSectionCount * sizeof(SectionEntry);

class Writer {
 public:
  Writer() { bytes_.resize(kTableEnd); }

  template <typename T>
  void Add(Section id, std::span<const T> elements) {
    // Every byte written must be a value: padding would carry stale memory into the file.
    static_assert(std::is_trivially_copyable_v<T> && std::has_unique_object_representations_v<T>);
    const std::size_t offset = Aligned(bytes_.size());
    bytes_.resize(offset + elements.size_bytes());
    if (!elements.empty()) std::memcpy(bytes_.data() + offset, elements.data(), elements.size_bytes());
    const SectionEntry entry{id, sizeof(T), offset, elements.size()};
    std::memcpy(bytes_.data() + sizeof(FileHeader) + id * sizeof(SectionEntry), &entry, sizeof entry);
  }

  std::vector<std::uint8_t> Finish(const ClassicFontIdentity& font) {
    bytes_.resize(Aligned(bytes_.size()));
    FileHeader header{kMagic, kClassicIndexFileVersion, kSectionCount, font.fontHash, font.fontSize, bytes_.size(), 0};
    header.checksum = XXH3_64bits(bytes_.data() + sizeof(FileHeader), bytes_.size() - sizeof(FileHeader));
    std::memcpy(bytes_.data(), &header, sizeof header);
    return std::move(bytes_);
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

template <typename T>
void Append(std::vector<T>& all, std::span<const T> part) {
  all.insert(all.end(), part.begin(), part.end());
}

// Hands out each section's elements in turn, a group's worth at a time, and says whether
// what was asked for is there.
template <typename T>
class Cursor {
 public:
  explicit Cursor(std::span<const T> elements) : elements_(elements) {}
  bool Take(std::uint64_t count, std::span<const T>& part) {
    if (count > elements_.size() - used_) return false;
    part = elements_.subspan(used_, static_cast<std::size_t>(count));
    used_ += static_cast<std::size_t>(count);
    return true;
  }
  bool AllTaken() const { return used_ == elements_.size(); }

 private:
  std::span<const T> elements_;
  std::size_t used_ = 0;
};

Result<GlyphIndex> Refuse(const std::string& reason) { return Result<GlyphIndex>::Failure("prepared classic index: " + reason); }

}  // namespace

std::vector<std::uint8_t> WriteClassicIndexFile(const GlyphIndex& index, const ClassicFontIdentity& font) {
  const IndexScalars scalars{index.FirstEmpty(), index.FirstNonEmpty(), font.lastPosition, 0};
  std::vector<GroupRecord> records;
  std::vector<std::uint64_t> packed;
  std::vector<std::int32_t> positions;
  std::vector<std::uint64_t> hashes;
  std::vector<std::uint32_t> table;
  std::vector<std::uint32_t> windowStarts;
  std::vector<std::uint32_t> windowEntries;
  for (const GlyphIndex::GroupTables& group : index.Groups()) {
    records.push_back({group.length, group.positions.size(), group.table.size(), group.windowStarts.size(), group.windowEntries.size()});
    Append(packed, group.packed);
    Append(positions, group.positions);
    Append(hashes, group.hashes);
    Append(table, group.table);
    Append(windowStarts, group.windowStarts);
    Append(windowEntries, group.windowEntries);
  }
  Writer writer;
  writer.Add(kScalars, std::span<const IndexScalars>(&scalars, 1));
  writer.Add(kGroups, std::span<const GroupRecord>(records));
  writer.Add(kPacked, std::span<const std::uint64_t>(packed));
  writer.Add(kPositions, std::span<const std::int32_t>(positions));
  writer.Add(kHashes, std::span<const std::uint64_t>(hashes));
  writer.Add(kTable, std::span<const std::uint32_t>(table));
  writer.Add(kWindowStarts, std::span<const std::uint32_t>(windowStarts));
  writer.Add(kWindowEntries, std::span<const std::uint32_t>(windowEntries));
  return writer.Finish(font);
}

Result<GlyphIndex> ReadClassicIndexFile(std::shared_ptr<const void> owner, std::span<const std::uint8_t> file,
                                        const ClassicFontIdentity& font) {
  if (file.size() < kTableEnd) return Refuse("the file is " + std::to_string(file.size()) + " bytes long, shorter than its header");
  // The mapping is page-aligned, so every 8-aligned offset in it is aligned for the tables.
  if (reinterpret_cast<std::uintptr_t>(file.data()) % kAlignment != 0) return Refuse("the bytes are not aligned");
  FileHeader header;
  std::memcpy(&header, file.data(), sizeof header);
  if (header.magic != kMagic) return Refuse("not a prepared classic index");
  if (header.version != kClassicIndexFileVersion) {
    return Refuse("layout version " + std::to_string(header.version) + ", not " + std::to_string(kClassicIndexFileVersion));
  }
  if (header.sectionCount != kSectionCount) return Refuse("a section count of " + std::to_string(header.sectionCount));
  if (header.fontHash != font.fontHash || header.fontSize != font.fontSize) return Refuse("made from another font");
  if (header.fileSize != file.size()) return Refuse("the file is " + std::to_string(file.size()) + " bytes long, not " + std::to_string(header.fileSize));
  if (XXH3_64bits(file.data() + sizeof(FileHeader), file.size() - sizeof(FileHeader)) != header.checksum) return Refuse("the checksum does not match");

  std::array<SectionEntry, kSectionCount> entries;
  std::memcpy(entries.data(), file.data() + sizeof(FileHeader), sizeof entries);
  for (std::uint32_t id = 0; id < kSectionCount; ++id) {
    const SectionEntry& entry = entries[id];
    if (entry.id != id || entry.elementSize != kElementSizes[id]) return Refuse("section " + std::to_string(id) + " is not what it should be");
    if (entry.offset % kAlignment != 0 || entry.offset < kTableEnd || entry.offset > file.size() ||
        entry.count > (file.size() - entry.offset) / entry.elementSize) {
      return Refuse("section " + std::to_string(id) + " lies outside the file");
    }
  }
  const auto section = [&]<typename T>(Section id, T*) {
    return std::span<const T>(reinterpret_cast<const T*>(file.data() + entries[id].offset), static_cast<std::size_t>(entries[id].count));
  };
  const auto scalarsSpan = section(kScalars, static_cast<IndexScalars*>(nullptr));
  if (scalarsSpan.size() != 1) return Refuse("no index values");
  IndexScalars scalars;
  std::memcpy(&scalars, scalarsSpan.data(), sizeof scalars);
  if (scalars.lastPosition != font.lastPosition) return Refuse("made for a font of another glyph count");

  Cursor packed(section(kPacked, static_cast<std::uint64_t*>(nullptr)));
  Cursor positions(section(kPositions, static_cast<std::int32_t*>(nullptr)));
  Cursor hashes(section(kHashes, static_cast<std::uint64_t*>(nullptr)));
  Cursor table(section(kTable, static_cast<std::uint32_t*>(nullptr)));
  Cursor windowStarts(section(kWindowStarts, static_cast<std::uint32_t*>(nullptr)));
  Cursor windowEntries(section(kWindowEntries, static_cast<std::uint32_t*>(nullptr)));
  std::vector<GlyphIndex::GroupTables> groups;
  for (const GroupRecord& record : section(kGroups, static_cast<GroupRecord*>(nullptr))) {
    // Lengths past what a pattern can hold are refused by the index; here they must only
    // keep the word count from overflowing.
    if (record.length == 0 || record.length > std::numeric_limits<std::uint32_t>::max() ||
        record.patternCount > std::numeric_limits<std::uint32_t>::max()) {
      return Refuse("a group of impossible size");
    }
    GlyphIndex::GroupTables group;
    group.length = static_cast<std::size_t>(record.length);
    const std::uint64_t words = (record.length + 63) / 64 + 1;
    if (!packed.Take(record.patternCount * words, group.packed) || !positions.Take(record.patternCount, group.positions) ||
        !hashes.Take(record.patternCount, group.hashes) || !table.Take(record.tableSlots, group.table) ||
        !windowStarts.Take(record.windowStartCount, group.windowStarts) ||
        !windowEntries.Take(record.windowEntryCount, group.windowEntries)) {
      return Refuse("a group's tables run past their sections");
    }
    groups.push_back(group);
  }
  if (!packed.AllTaken() || !positions.AllTaken() || !hashes.AllTaken() || !table.AllTaken() || !windowStarts.AllTaken() ||
      !windowEntries.AllTaken()) {
    return Refuse("tables that no group uses");
  }
  std::optional<GlyphIndex> index =
      GlyphIndex::FromTables(scalars.firstEmpty, scalars.firstNonEmpty, scalars.lastPosition, groups, std::move(owner));
  if (!index) return Refuse("tables that no index of the font could have");
  return std::move(*index);
}

}  // namespace vireon
