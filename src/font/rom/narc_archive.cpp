#include "font/rom/narc_archive.h"

#include <algorithm>
#include <array>
#include <optional>

#include "font/byte_reader.h"

namespace vireon::rom {
namespace {

using narc_layout::kHeaderSize;
using narc_layout::kSectionHeadSize;

constexpr std::array<std::uint8_t, 4> kNarcTag = {'N', 'A', 'R', 'C'};
constexpr std::int64_t kHeaderSizeField = 12;
constexpr std::int64_t kSectionCountField = 14;
// The three sections an archive must have, as their tags appear in the file.
constexpr std::array<std::uint8_t, 4> kAllocationTag = {'B', 'T', 'A', 'F'};
constexpr std::array<std::uint8_t, 4> kNamesTag = {'B', 'T', 'N', 'F'};
constexpr std::array<std::uint8_t, 4> kImagesTag = {'G', 'M', 'I', 'F'};
constexpr std::int64_t kAllocationEntryBytes = 8;
// Real archives have three sections; a few more are passed over, no more are walked.
constexpr int kMaxSections = 16;

struct Section {
  std::int64_t start = 0;  // the tag's offset
  std::int64_t size = 0;   // head included
};

bool TagAt(const ByteReader& in, std::int64_t offset, const std::array<std::uint8_t, 4>& tag) {
  if (!in.Has(offset, 4)) return false;
  const auto bytes = in.Bytes(offset, 4);
  return std::equal(tag.begin(), tag.end(), bytes.begin());
}

}  // namespace

bool HasNarcHeader(std::span<const std::uint8_t> bytes) { return TagAt(ByteReader(bytes), 0, kNarcTag); }

Result<std::vector<NitroFile>> ReadNarcFiles(std::span<const std::uint8_t> narc) {
  using Files = Result<std::vector<NitroFile>>;
  const ByteReader in(narc);
  if (!in.Has(0, kHeaderSize) || !HasNarcHeader(narc)) return Files::Failure("it does not open with a NARC header");
  const std::uint16_t headerSize = *in.U16(kHeaderSizeField);
  const int sectionCount = std::min<int>(*in.U16(kSectionCountField), kMaxSections);
  std::optional<Section> allocation, names, images;
  std::int64_t at = headerSize;
  for (int i = 0; i < sectionCount && in.Has(at, kSectionHeadSize); ++i) {
    const Section section{at, *in.U32(at + 4)};
    if (section.size < static_cast<std::int64_t>(kSectionHeadSize) || !in.Has(section.start, section.size)) {
      return Files::Failure("section " + std::to_string(i + 1) + " claims " + std::to_string(section.size) +
                            " bytes at offset " + std::to_string(at) + ", past the archive's " +
                            std::to_string(narc.size()) + " bytes");
    }
    if (TagAt(in, at, kAllocationTag)) allocation = section;
    if (TagAt(in, at, kNamesTag)) names = section;
    if (TagAt(in, at, kImagesTag)) images = section;
    at += section.size;
  }
  if (!allocation || !names || !images) {
    return Files::Failure(std::string("the ") + (!allocation ? "BTAF" : !names ? "BTNF" : "GMIF") +
                          " section is missing");
  }
  const std::int64_t tableStart = allocation->start + static_cast<std::int64_t>(kSectionHeadSize) + 4;
  if (allocation->size < static_cast<std::int64_t>(kSectionHeadSize) + 4) {
    return Files::Failure("the BTAF section of " + std::to_string(allocation->size) + " bytes has no file count");
  }
  const std::uint32_t fileCount = *in.U32(allocation->start + static_cast<std::int64_t>(kSectionHeadSize));
  const std::int64_t tableBytes = static_cast<std::int64_t>(fileCount) * kAllocationEntryBytes;
  if (tableBytes > allocation->start + allocation->size - tableStart) {
    return Files::Failure("the BTAF section claims " + std::to_string(fileCount) + " files, more than its " +
                          std::to_string(allocation->size) + " bytes hold");
  }
  const auto table = narc.subspan(static_cast<std::size_t>(tableStart), static_cast<std::size_t>(tableBytes));
  const auto nameTable = narc.subspan(static_cast<std::size_t>(names->start) + kSectionHeadSize,
                                      static_cast<std::size_t>(names->size) - kSectionHeadSize);
  Result<std::vector<NitroFile>> files = ReadNitroFileTable(nameTable, table);
  if (!files) return files;
  std::vector<NitroFile> listed = std::move(files).value();
  if (listed.empty()) {
    const ByteReader entries(table);
    for (std::uint32_t index = 0; index < fileCount; ++index) {
      const std::int64_t entry = static_cast<std::int64_t>(index) * kAllocationEntryBytes;
      listed.push_back(NitroFile{"/" + std::to_string(index), *entries.U32(entry), *entries.U32(entry + 4)});
    }
  }
  // Offsets count from the first byte after GMIF's head; from here on, from the archive's start.
  const auto base = static_cast<std::uint64_t>(images->start) + kSectionHeadSize;
  for (NitroFile& file : listed) {
    const std::uint64_t start = base + file.start, end = base + file.end;
    // Ranges that do not fit 32 bits lie past any archive; the caller refuses them as such.
    file.start = static_cast<std::uint32_t>(std::min<std::uint64_t>(start, UINT32_MAX));
    file.end = static_cast<std::uint32_t>(std::min<std::uint64_t>(end, UINT32_MAX));
  }
  return listed;
}

}  // namespace vireon::rom
