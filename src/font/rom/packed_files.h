#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "font/rom/compression.h"
#include "platform/result.h"

namespace vireon::rom {

// What a file's first bytes make of it.
enum class PackedKind { RomImage, Archive, Compressed, Font, Other };

// The kind of `bytes`; `fileName` tells a ROM image whose header checksum does not hold
// (a hand-made image) by its extension, .nds or .srl.
PackedKind KindOfFile(std::span<const std::uint8_t> bytes, const std::string& fileName);

// Bytes either viewed in place (a file inside a mapped ROM) or owned (a decompressed
// file). Moving keeps `bytes` valid: a vector's storage moves with it.
struct FileContent {
  std::vector<std::uint8_t> owned;
  std::span<const std::uint8_t> bytes;

  static FileContent View(std::span<const std::uint8_t> bytes) { return FileContent{{}, bytes}; }
  static FileContent Own(std::vector<std::uint8_t> bytes) {
    FileContent content{std::move(bytes), {}};
    content.bytes = content.owned;
    return content;
  }
};

// A font found inside a packed file.
struct FoundFont {
  std::string path;  // "/data/font/talk.NFTR", "/data/font.narc/1"; empty for the file itself
  std::vector<std::uint8_t> bytes;
};

struct FontSearch {
  std::vector<FoundFont> fonts;
  // Files that announced a font or an archive but could not be opened, each naming the
  // inner path and the fault. The search goes on past them.
  std::vector<std::string> problems;
};

// Copies up to out.size() bytes from `offset` of the searched file into `out` and returns
// how many there were (MappedFile::ReadAt).
using OpeningReader = std::function<std::size_t(std::uint64_t offset, std::span<std::uint8_t> out)>;

// Every NFTR font in `bytes` (a ROM image, an archive, a compressed file or a font): loose,
// compressed, inside a NARC, inside a compressed NARC. Only the opening bytes of other
// compressed files are expanded, so decoys cost little; with `opening`, the files of a ROM
// image are first looked at through it, so a decoy's bytes are never touched. A ROM image
// or archive whose own tables are broken gives its fault, naming `displayName`.
Result<FontSearch> FindFonts(std::span<const std::uint8_t> bytes, PackedKind kind, const std::string& displayName,
                             const OpeningReader& opening = {});

// The bytes of the file at `innerPath` ("/data/font.narc/1"), expanded when stored
// compressed, looked up through archives on the way. A path that names no file, ranges
// outside their container and broken streams give a message naming
// `displayName`:`innerPath` and the fault.
Result<FileContent> ExtractFile(std::span<const std::uint8_t> bytes, PackedKind kind, const std::string& displayName,
                                const std::string& innerPath);

// Whether `bytes` open with an NFTR header tag ("RTFN" as files store it, or "NFTR").
bool HasFontTag(std::span<const std::uint8_t> bytes);

}  // namespace vireon::rom
