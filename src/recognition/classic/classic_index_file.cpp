#include "recognition/classic/classic_index_file.h"

#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

#include "platform/section_file.h"

namespace vireon {
namespace {

constexpr std::array<char, 8> kMagic = {'V', 'I', 'R', 'E', 'O', 'N', 'C', 'I'};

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

const SectionFileKind kKind{kMagic, kClassicIndexFileVersion, kElementSizes, "prepared classic index"};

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
  SectionFileWriter writer(kSectionCount);
  writer.Add(kScalars, std::span<const IndexScalars>(&scalars, 1));
  writer.Add(kGroups, std::span<const GroupRecord>(records));
  writer.Add(kPacked, std::span<const std::uint64_t>(packed));
  writer.Add(kPositions, std::span<const std::int32_t>(positions));
  writer.Add(kHashes, std::span<const std::uint64_t>(hashes));
  writer.Add(kTable, std::span<const std::uint32_t>(table));
  writer.Add(kWindowStarts, std::span<const std::uint32_t>(windowStarts));
  writer.Add(kWindowEntries, std::span<const std::uint32_t>(windowEntries));
  return writer.Finish(kKind, {font.fontHash, font.fontSize});
}

Result<GlyphIndex> ReadClassicIndexFile(std::shared_ptr<const void> owner, std::span<const std::uint8_t> file,
                                        const ClassicFontIdentity& font) {
  const Result<SectionFile> opened = SectionFile::Open(file, kKind, {font.fontHash, font.fontSize});
  if (!opened) return Refuse(opened.error());
  const auto section = [&]<typename T>(Section id, T*) { return opened.value().Get<T>(id); };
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
