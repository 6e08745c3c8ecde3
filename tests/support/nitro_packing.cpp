#include "tests/support/nitro_packing.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>

namespace vireon::testing {
namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}
void Set16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  out[at] = static_cast<std::uint8_t>(value);
  out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}
void Set32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  Set16(out, at, value & 0xFFFF);
  Set16(out, at + 2, value >> 16);
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

std::vector<std::uint8_t> Header(std::uint8_t type, std::size_t size) {
  std::vector<std::uint8_t> out;
  Put32(out, type | static_cast<std::uint32_t>(size) << 8);
  return out;
}

// Longest earlier match for position `at`, within `window` bytes back and `maxLength` long.
std::pair<std::size_t, std::size_t> LongestMatch(std::span<const std::uint8_t> bytes, std::size_t at,
                                                 std::size_t window, std::size_t maxLength) {
  std::size_t bestLength = 0, bestDistance = 0;
  for (std::size_t distance = 1; distance <= std::min(window, at); ++distance) {
    std::size_t length = 0;
    while (length < maxLength && at + length < bytes.size() && bytes[at + length] == bytes[at + length - distance]) ++length;
    if (length > bestLength) {
      bestLength = length;
      bestDistance = distance;
    }
  }
  return {bestLength, bestDistance};
}

// Both LZ variants: greedy matching, a flag byte before each group of eight items.
template <typename WriteToken>
std::vector<std::uint8_t> CompressLz(std::span<const std::uint8_t> bytes, std::uint8_t type, std::size_t maxLength,
                                     WriteToken writeToken) {
  std::vector<std::uint8_t> out = Header(type, bytes.size());
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t flagAt = out.size();
    out.push_back(0);
    for (int bit = 7; bit >= 0 && at < bytes.size(); --bit) {
      const auto [length, distance] = LongestMatch(bytes, at, 0x1000, maxLength);
      if (length >= 3) {
        out[flagAt] = static_cast<std::uint8_t>(out[flagAt] | 1 << bit);
        writeToken(out, length, distance - 1);
        at += length;
      } else {
        out.push_back(bytes[at++]);
      }
    }
  }
  return out;
}

}  // namespace

std::vector<std::uint8_t> CompressLz10(std::span<const std::uint8_t> bytes) {
  return CompressLz(bytes, 0x10, 18, [](std::vector<std::uint8_t>& out, std::size_t length, std::size_t distance) {
    out.push_back(static_cast<std::uint8_t>((length - 3) << 4 | distance >> 8));
    out.push_back(static_cast<std::uint8_t>(distance));
  });
}

std::vector<std::uint8_t> CompressLz11(std::span<const std::uint8_t> bytes) {
  return CompressLz(bytes, 0x11, 0x10110, [](std::vector<std::uint8_t>& out, std::size_t length, std::size_t distance) {
    if (length <= 16) {
      out.push_back(static_cast<std::uint8_t>((length - 1) << 4 | distance >> 8));
    } else if (length <= 0x110) {
      const std::size_t stored = length - 0x11;
      out.push_back(static_cast<std::uint8_t>(stored >> 4));
      out.push_back(static_cast<std::uint8_t>((stored & 0x0F) << 4 | distance >> 8));
    } else {
      const std::size_t stored = length - 0x111;
      out.push_back(static_cast<std::uint8_t>(0x10 | stored >> 12));
      out.push_back(static_cast<std::uint8_t>(stored >> 4));
      out.push_back(static_cast<std::uint8_t>((stored & 0x0F) << 4 | distance >> 8));
    }
    out.push_back(static_cast<std::uint8_t>(distance));
  });
}

std::vector<std::uint8_t> CompressRunLength(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> out = Header(0x30, bytes.size());
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t run = 1;
    while (at + run < bytes.size() && run < 130 && bytes[at + run] == bytes[at]) ++run;
    if (run >= 3) {
      out.push_back(static_cast<std::uint8_t>(0x80 | (run - 3)));
      out.push_back(bytes[at]);
      at += run;
      continue;
    }
    std::size_t literal = 0;
    while (at + literal < bytes.size() && literal < 128) {
      const std::size_t next = at + literal;
      if (next + 2 < bytes.size() && bytes[next] == bytes[next + 1] && bytes[next] == bytes[next + 2]) break;
      ++literal;
    }
    out.push_back(static_cast<std::uint8_t>(literal - 1));
    out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + literal));
    at += literal;
  }
  return out;
}

std::vector<std::uint8_t> CompressHuffman(std::span<const std::uint8_t> bytes, int symbolBits) {
  std::vector<std::uint8_t> symbols;
  for (const std::uint8_t byte : bytes) {
    if (symbolBits == 8) {
      symbols.push_back(byte);
    } else {
      symbols.push_back(byte & 0x0F);
      symbols.push_back(byte >> 4);
    }
  }
  std::set<std::uint8_t> distinct(symbols.begin(), symbols.end());
  distinct.insert(0);
  if (distinct.size() > 128) throw std::invalid_argument("more than 128 distinct bytes for the simple Huffman layout");
  int depth = 1;
  while ((std::size_t{1} << depth) < distinct.size()) ++depth;
  const std::vector<std::uint8_t> leaves(distinct.begin(), distinct.end());
  // A complete tree laid out level by level: node p sits at table address 5 + p and its
  // children at 6 + 2p and 7 + 2p.
  const std::size_t internal = (std::size_t{1} << depth) - 1;
  const std::size_t nodes = internal + (std::size_t{1} << depth);
  // Byte 0 gives the table's size as (bytes / 2 - 1); padded so the bit stream that
  // follows starts on a 32-bit boundary.
  std::vector<std::uint8_t> table(1 + nodes, 0);
  while (table.size() % 4 != 0) table.push_back(0);
  table[0] = static_cast<std::uint8_t>(table.size() / 2 - 1);
  for (std::size_t p = 0; p < internal; ++p) {
    const std::size_t address = 5 + p;
    const std::size_t child = 6 + 2 * p;
    std::uint8_t value = static_cast<std::uint8_t>((child - 2 - (address & ~std::size_t{1})) / 2);
    if (2 * p + 1 >= internal) value |= 0xC0;  // both children are leaves
    table[address - 4] = value;
  }
  std::map<std::uint8_t, std::size_t> codeOf;
  for (std::size_t leaf = 0; leaf < (std::size_t{1} << depth); ++leaf) {
    const std::uint8_t symbol = leaves[std::min(leaf, leaves.size() - 1)];
    table[5 + internal + leaf - 4] = symbol;
    if (!codeOf.contains(symbol)) codeOf[symbol] = leaf;
  }
  std::vector<std::uint8_t> out = Header(static_cast<std::uint8_t>(0x20 | symbolBits), bytes.size());
  out.insert(out.end(), table.begin(), table.end());
  std::uint32_t word = 0;
  int used = 0;
  for (const std::uint8_t symbol : symbols) {
    const std::size_t code = codeOf[symbol];
    for (int bit = depth - 1; bit >= 0; --bit) {
      word |= static_cast<std::uint32_t>(code >> bit & 1) << (31 - used);
      if (++used == 32) {
        Put32(out, word);
        word = 0;
        used = 0;
      }
    }
  }
  if (used > 0) Put32(out, word);
  return out;
}

std::vector<std::uint8_t> WithLz77Prefix(std::vector<std::uint8_t> lz10) {
  lz10.insert(lz10.begin(), {'L', 'Z', '7', '7'});
  return lz10;
}

NarcBuilder& NarcBuilder::File(std::vector<std::uint8_t> bytes) {
  files_.emplace_back("", std::move(bytes));
  return *this;
}

NarcBuilder& NarcBuilder::File(std::string name, std::vector<std::uint8_t> bytes) {
  files_.emplace_back(std::move(name), std::move(bytes));
  return *this;
}

std::vector<std::uint8_t> NarcBuilder::Build() const {
  const bool named = !files_.empty() && std::all_of(files_.begin(), files_.end(), [](const auto& f) { return !f.first.empty(); });
  std::vector<std::uint8_t> allocation, images;
  for (const auto& [name, bytes] : files_) {
    Put32(allocation, static_cast<std::uint32_t>(images.size()));
    Put32(allocation, static_cast<std::uint32_t>(images.size() + bytes.size()));
    images.insert(images.end(), bytes.begin(), bytes.end());
    while (images.size() % 4 != 0) images.push_back(0xFF);
  }
  // The root folder's entry: its name list right after the 8-byte entry, first file 0,
  // one folder. A nameless archive points its list at offset 4, whose byte 0 ends it.
  std::vector<std::uint8_t> names;
  Put32(names, named ? 8 : 4);
  Put16(names, 0);
  Put16(names, 1);
  if (named) {
    for (const auto& file : files_) {
      names.push_back(static_cast<std::uint8_t>(file.first.size()));
      names.insert(names.end(), file.first.begin(), file.first.end());
    }
    names.push_back(0);
  }
  while (names.size() % 4 != 0) names.push_back(0xFF);

  std::vector<std::uint8_t> out;
  PutTag(out, "NARC");
  Put16(out, 0xFFFE);  // the bytes FE FF
  Put16(out, 0x0100);
  Put32(out, 0);  // file size, set below
  Put16(out, 16);
  Put16(out, 3);
  PutTag(out, "BTAF");
  Put32(out, static_cast<std::uint32_t>(12 + allocation.size()));
  Put32(out, static_cast<std::uint32_t>(files_.size()));
  out.insert(out.end(), allocation.begin(), allocation.end());
  PutTag(out, "BTNF");
  Put32(out, static_cast<std::uint32_t>(8 + names.size()));
  out.insert(out.end(), names.begin(), names.end());
  PutTag(out, "GMIF");
  Put32(out, static_cast<std::uint32_t>(8 + images.size()));
  out.insert(out.end(), images.begin(), images.end());
  Set32(out, 8, static_cast<std::uint32_t>(out.size()));
  return out;
}

RomBuilder& RomBuilder::File(std::string path, std::vector<std::uint8_t> bytes) {
  files_.emplace_back(std::move(path), std::move(bytes));
  return *this;
}

RomBuilder& RomBuilder::ImageSize(std::uint64_t bytes) {
  imageSize_ = bytes;
  return *this;
}

namespace {

struct Folder {
  std::string name;
  std::vector<std::size_t> files;       // indexes into the builder's files
  std::vector<std::size_t> subfolders;  // indexes into the folder list
  std::size_t parent = 0;
};

constexpr std::uint64_t kRomHeaderSize = 0x200;
constexpr std::uint64_t kAlignment = 0x200;

std::uint64_t Align(std::uint64_t value) { return (value + kAlignment - 1) / kAlignment * kAlignment; }

}  // namespace

std::vector<RomBuilder::Piece> RomBuilder::Pieces() const {
  // The folder tree, folders numbered in the order paths make them.
  std::vector<Folder> folders(1);
  for (std::size_t index = 0; index < files_.size(); ++index) {
    const std::string& path = files_[index].first;
    std::size_t folder = 0, at = 1;
    for (std::size_t slash = path.find('/', at); slash != std::string::npos; slash = path.find('/', at)) {
      const std::string name = path.substr(at, slash - at);
      const auto& subfolders = folders[folder].subfolders;
      const auto found = std::find_if(subfolders.begin(), subfolders.end(), [&](std::size_t f) { return folders[f].name == name; });
      if (found != subfolders.end()) {
        folder = *found;
      } else {
        folders.push_back(Folder{name, {}, {}, folder});
        folders[folder].subfolders.push_back(folders.size() - 1);
        folder = folders.size() - 1;
      }
      at = slash + 1;
    }
    folders[folder].files.push_back(index);
  }
  // File ids go folder by folder, so each folder's files are consecutive.
  std::vector<std::size_t> idOf(files_.size());
  std::vector<std::size_t> firstId(folders.size());
  std::size_t nextId = 0;
  for (std::size_t f = 0; f < folders.size(); ++f) {
    firstId[f] = nextId;
    for (const std::size_t file : folders[f].files) idOf[file] = nextId++;
  }
  std::vector<std::uint8_t> names(8 * folders.size());
  for (std::size_t f = 0; f < folders.size(); ++f) {
    Set32(names, 8 * f, static_cast<std::uint32_t>(names.size()));
    Set16(names, 8 * f + 4, static_cast<std::uint32_t>(firstId[f]));
    Set16(names, 8 * f + 6, f == 0 ? static_cast<std::uint32_t>(folders.size()) : static_cast<std::uint32_t>(0xF000 + folders[f].parent));
    for (const std::size_t file : folders[f].files) {
      const std::string& path = files_[file].first;
      const std::string name = path.substr(path.rfind('/') + 1);
      names.push_back(static_cast<std::uint8_t>(name.size()));
      names.insert(names.end(), name.begin(), name.end());
    }
    for (const std::size_t sub : folders[f].subfolders) {
      names.push_back(static_cast<std::uint8_t>(0x80 | folders[sub].name.size()));
      names.insert(names.end(), folders[sub].name.begin(), folders[sub].name.end());
      Put16(names, static_cast<std::uint32_t>(0xF000 + sub));
    }
    names.push_back(0);
  }
  const std::uint64_t namesAt = kRomHeaderSize;
  const std::uint64_t allocationAt = Align(namesAt + names.size());
  std::vector<std::uint8_t> allocation(8 * files_.size());
  std::uint64_t dataAt = Align(allocationAt + allocation.size());
  std::uint64_t dataBytes = 0;
  for (const auto& file : files_) dataBytes += Align(file.second.size());
  // With an image size, the spare room goes evenly between the files.
  const std::uint64_t gap = imageSize_ > dataAt + dataBytes && !files_.empty()
                                ? (imageSize_ - dataAt - dataBytes) / files_.size() / kAlignment * kAlignment
                                : 0;
  std::vector<Piece> pieces;
  for (std::size_t index = 0; index < files_.size(); ++index) {
    const auto& bytes = files_[index].second;
    Set32(allocation, 8 * idOf[index], static_cast<std::uint32_t>(dataAt));
    Set32(allocation, 8 * idOf[index] + 4, static_cast<std::uint32_t>(dataAt + bytes.size()));
    pieces.push_back(Piece{dataAt, bytes});
    dataAt = Align(dataAt + bytes.size()) + gap;
  }
  std::vector<std::uint8_t> header(kRomHeaderSize, 0);
  const std::string title = "VIREONTEST";
  std::copy(title.begin(), title.end(), header.begin());
  Set32(header, 0x40, static_cast<std::uint32_t>(namesAt));
  Set32(header, 0x44, static_cast<std::uint32_t>(names.size()));
  Set32(header, 0x48, static_cast<std::uint32_t>(allocationAt));
  Set32(header, 0x4C, static_cast<std::uint32_t>(allocation.size()));
  Set32(header, 0x80, static_cast<std::uint32_t>(std::max(dataAt, imageSize_)));
  Set32(header, 0x84, static_cast<std::uint32_t>(kRomHeaderSize));
  std::uint16_t crc = 0xFFFF;
  for (std::size_t i = 0; i < 0x15E; ++i) {
    crc ^= header[i];
    for (int bit = 0; bit < 8; ++bit) crc = static_cast<std::uint16_t>((crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1);
  }
  Set16(header, 0x15E, crc);
  pieces.insert(pieces.begin(), {Piece{0, header}, Piece{namesAt, names}, Piece{allocationAt, allocation}});
  return pieces;
}

std::uint64_t RomBuilder::Size() const {
  std::uint64_t end = 0;
  for (const Piece& piece : Pieces()) end = std::max(end, piece.offset + piece.bytes.size());
  return std::max(end, imageSize_);
}

std::vector<std::uint8_t> RomBuilder::Build() const {
  const auto pieces = Pieces();
  std::uint64_t end = imageSize_;
  for (const Piece& piece : pieces) end = std::max(end, piece.offset + piece.bytes.size());
  std::vector<std::uint8_t> image(end, 0xFF);
  for (const Piece& piece : pieces) std::copy(piece.bytes.begin(), piece.bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(piece.offset));
  return image;
}

void RomBuilder::WriteTo(const std::string& path) const {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor < 0) throw std::runtime_error("cannot write " + path);
  std::uint64_t end = imageSize_;
  bool written = true;
  for (const Piece& piece : Pieces()) {
    written = written && ::pwrite(descriptor, piece.bytes.data(), piece.bytes.size(), static_cast<off_t>(piece.offset)) ==
                             static_cast<ssize_t>(piece.bytes.size());
    end = std::max(end, piece.offset + piece.bytes.size());
  }
  written = written && ::ftruncate(descriptor, static_cast<off_t>(end)) == 0;
  ::close(descriptor);
  if (!written) throw std::runtime_error("cannot write " + path);
}

}  // namespace vireon::testing
