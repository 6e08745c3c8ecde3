#include "font/rom/nitro_file_table.h"

#include <sstream>
#include <utility>

#include "font/byte_reader.h"

namespace vireon::rom {
namespace {

constexpr std::uint32_t kRootFolderId = 0xF000;
constexpr std::int64_t kFolderEntryBytes = 8;
constexpr std::int64_t kAllocationEntryBytes = 8;
constexpr std::uint8_t kFolderFlag = 0x80;
constexpr std::uint8_t kNameLengthMask = 0x7F;
// All paths together; with at most 61,440 file ids this is far above any real table.
constexpr std::size_t kMaxPathBytes = 16u << 20;

std::string Hex(std::uint64_t value) {
  std::ostringstream text;
  text << "0x" << std::uppercase << std::hex << value;
  return text.str();
}

class TableReader {
 public:
  TableReader(std::span<const std::uint8_t> names, std::span<const std::uint8_t> allocation)
      : names_(names), allocation_(allocation) {}

  Result<std::vector<NitroFile>> Read() {
    using Files = Result<std::vector<NitroFile>>;
    const std::optional<std::uint16_t> folderCount = names_.U16(6);
    if (!folderCount) return Files::Failure("the file name table of " + std::to_string(names_.size()) + " bytes has no root folder");
    if (*folderCount == 0 || *folderCount > kMaxFolders ||
        !names_.Has(0, static_cast<std::int64_t>(*folderCount) * kFolderEntryBytes)) {
      return Files::Failure("the file name table claims " + std::to_string(*folderCount) +
                            " folders, which it cannot hold");
    }
    folderCount_ = *folderCount;
    visited_.assign(folderCount_, false);
    // Depth first with an explicit stack: a deep chain of folders cannot exhaust ours.
    std::vector<std::pair<std::uint32_t, std::string>> pending{{0, ""}};
    visited_[0] = true;
    while (!pending.empty()) {
      auto [folder, path] = std::move(pending.back());
      pending.pop_back();
      if (!ReadFolder(folder, path, pending)) return Files::Failure(fault_);
    }
    return std::move(files_);
  }

 private:
  bool Fail(std::string fault) {
    fault_ = std::move(fault);
    return false;
  }

  bool ReadFolder(std::uint32_t folder, const std::string& path,
                  std::vector<std::pair<std::uint32_t, std::string>>& pending) {
    const std::int64_t entry = static_cast<std::int64_t>(folder) * kFolderEntryBytes;
    const std::uint32_t listOffset = *names_.U32(entry);
    std::uint32_t fileId = *names_.U16(entry + 4);
    const std::string where = "folder " + Hex(kRootFolderId + folder) + (path.empty() ? " (the root)" : " (" + path + ")");
    auto at = static_cast<std::int64_t>(listOffset);
    // Subfolders are pushed in reverse after the list, so they are walked in table order.
    std::vector<std::pair<std::uint32_t, std::string>> subfolders;
    while (true) {
      const std::optional<std::uint8_t> lengthByte = names_.U8(at);
      if (!lengthByte) return Fail("the name list of " + where + " at " + Hex(listOffset) + " runs past the table's end");
      if (*lengthByte == 0) break;
      const int length = *lengthByte & kNameLengthMask;
      if (length == 0) return Fail("the name list of " + where + " holds a folder entry with an empty name");
      if (!names_.Has(at + 1, length)) return Fail("a name in " + where + " runs past the table's end");
      const auto nameBytes = names_.Bytes(at + 1, length);
      std::string name(nameBytes.begin(), nameBytes.end());
      at += 1 + length;
      std::string child = path + "/" + name;
      if (child.size() > kMaxPathLength) return Fail("the path " + child.substr(0, 64) + "... is longer than " + std::to_string(kMaxPathLength) + " characters");
      if (*lengthByte & kFolderFlag) {
        const std::optional<std::uint16_t> id = names_.U16(at);
        if (!id) return Fail("the id of folder " + child + " runs past the table's end");
        at += 2;
        if (*id < kRootFolderId || *id - kRootFolderId >= folderCount_) {
          return Fail("folder " + child + " has id " + Hex(*id) + ", outside the " + std::to_string(folderCount_) + " folders");
        }
        const std::uint32_t index = *id - kRootFolderId;
        if (visited_[index]) return Fail("folder " + child + " (" + Hex(*id) + ") is reached twice: the folders loop");
        visited_[index] = true;
        subfolders.emplace_back(index, std::move(child));
        continue;
      }
      if (!AddFile(fileId++, std::move(child))) return false;
    }
    for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it) pending.push_back(std::move(*it));
    return true;
  }

  bool AddFile(std::uint32_t id, std::string path) {
    const std::int64_t entry = static_cast<std::int64_t>(id) * kAllocationEntryBytes;
    if (!allocation_.Has(entry, kAllocationEntryBytes)) {
      return Fail("file " + path + " has id " + std::to_string(id) + ", past the " +
                  std::to_string(allocation_.size() / kAllocationEntryBytes) + " entries of the allocation table");
    }
    pathBytes_ += path.size();
    if (pathBytes_ > kMaxPathBytes) return Fail("the file names take more than " + std::to_string(kMaxPathBytes >> 20) + " MB");
    files_.push_back(NitroFile{std::move(path), *allocation_.U32(entry), *allocation_.U32(entry + 4)});
    return true;
  }

  ByteReader names_;
  ByteReader allocation_;
  std::size_t folderCount_ = 0;
  std::vector<bool> visited_;
  std::vector<NitroFile> files_;
  std::size_t pathBytes_ = 0;
  std::string fault_;
};

}  // namespace

Result<std::vector<NitroFile>> ReadNitroFileTable(std::span<const std::uint8_t> names,
                                                  std::span<const std::uint8_t> allocation) {
  return TableReader(names, allocation).Read();
}

}  // namespace vireon::rom
