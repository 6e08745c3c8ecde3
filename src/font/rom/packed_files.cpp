#include "font/rom/packed_files.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

#include "font/rom/narc_archive.h"
#include "font/rom/nds_rom.h"

namespace vireon::rom {
namespace {

// Archives inside compressed files inside archives: real games nest two deep at most.
constexpr int kMaxNesting = 4;
// Enough of an expanded file to see its tag.
constexpr std::uint64_t kPeekBytes = 4;
// Enough of a stored file to expand its first kPeekBytes in all but Huffman streams with
// large trees, which are then looked at in place.
constexpr std::size_t kOpeningBytes = 64;

std::string Lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool StartsWith(std::span<const std::uint8_t> bytes, const char (&tag)[5]) {
  return bytes.size() >= 4 && std::equal(tag, tag + 4, bytes.begin());
}

const char* KindName(PackedKind kind) { return kind == PackedKind::RomImage ? "ROM image" : "NARC archive"; }

Result<std::vector<NitroFile>> ListFiles(std::span<const std::uint8_t> bytes, PackedKind kind) {
  return kind == PackedKind::RomImage ? ReadRomFiles(bytes) : ReadNarcFiles(bytes);
}

// A file's bytes inside its container; a range outside it gives the fault.
Result<std::span<const std::uint8_t>> BytesOf(std::span<const std::uint8_t> container, const NitroFile& file) {
  if (file.start > file.end || file.end > container.size()) {
    return Result<std::span<const std::uint8_t>>::Failure(
        "its bytes " + std::to_string(file.start) + " to " + std::to_string(file.end) + " lie outside the " +
        std::to_string(container.size()) + " bytes that hold it");
  }
  return container.subspan(file.start, file.end - file.start);
}

// Whether a compressed file's expanded opening bytes show a font or an archive.
bool OpensPacked(std::span<const std::uint8_t> bytes, const CompressionHeader& header) {
  const auto opening = Decompress(bytes, header, kPeekBytes);
  return opening && (HasFontTag(opening.value()) || HasNarcHeader(opening.value()));
}

// Whether a file whose first bytes are `opening` (all of it when `whole`) is worth reading:
// a font, an archive, or a stream whose expanded opening shows one.
bool WorthReading(std::span<const std::uint8_t> opening, bool whole) {
  if (HasFontTag(opening) || HasNarcHeader(opening)) return true;
  const std::optional<CompressionHeader> header = ReadCompressionHeader(opening);
  if (!header) return false;
  const auto expanded = Decompress(opening, *header, kPeekBytes);
  // A stream cut by the opening's end is read in place to tell.
  if (!expanded) return !whole;
  return HasFontTag(expanded.value()) || HasNarcHeader(expanded.value());
}

// Expands a compressed file whose opening bytes show a font or an archive; nothing when
// it holds something else.
Result<std::optional<FileContent>> ExpandIfPacked(std::span<const std::uint8_t> bytes) {
  using Expanded = Result<std::optional<FileContent>>;
  const std::optional<CompressionHeader> header = ReadCompressionHeader(bytes);
  if (!header || !OpensPacked(bytes, *header)) return std::optional<FileContent>{};
  auto whole = Decompress(bytes, *header);
  if (!whole) return Expanded::Failure(whole.error());
  return std::optional<FileContent>(FileContent::Own(std::move(whole).value()));
}

class FontFinder {
 public:
  FontFinder(const std::string& displayName, const OpeningReader& opening) : displayName_(displayName), opening_(opening) {}

  void Visit(std::span<const std::uint8_t> bytes, const std::string& path, int depth) {
    if (HasFontTag(bytes)) {
      search_.fonts.push_back(FoundFont{path, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
      return;
    }
    if (depth >= kMaxNesting) return;
    if (HasNarcHeader(bytes)) {
      VisitContainer(bytes, PackedKind::Archive, path, depth + 1);
      return;
    }
    auto expanded = ExpandIfPacked(bytes);
    if (!expanded) {
      Problem(path, expanded.error());
    } else if (expanded.value()) {
      Visit(expanded.value()->bytes, path, depth + 1);
    }
  }

  void VisitContainer(std::span<const std::uint8_t> bytes, PackedKind kind, const std::string& path, int depth) {
    const auto files = ListFiles(bytes, kind);
    if (!files) {
      Problem(path, files.error());
      return;
    }
    VisitFiles(bytes, files.value(), path, depth);
  }

  // The files of a container, `bytes` being the searched file itself when `depth` is 0.
  void VisitFiles(std::span<const std::uint8_t> bytes, const std::vector<NitroFile>& files, const std::string& path,
                  int depth) {
    std::array<std::uint8_t, kOpeningBytes> opening{};
    for (const NitroFile& file : files) {
      const auto content = BytesOf(bytes, file);
      // Only files that could be fonts are worth a word: a broken range elsewhere is not ours.
      if (!content) continue;
      if (depth == 0 && opening_) {
        const std::size_t read = opening_(file.start, std::span(opening).first(std::min(opening.size(), content.value().size())));
        if (!WorthReading(std::span(opening).first(read), read == content.value().size())) continue;
      }
      Visit(content.value(), path + file.path, depth);
    }
  }

  FontSearch Take() { return std::move(search_); }

 private:
  void Problem(const std::string& path, const std::string& fault) {
    search_.problems.push_back("Cannot read " + displayName_ + (path.empty() ? "" : ":" + path) + ": " + fault);
  }

  const std::string& displayName_;
  const OpeningReader& opening_;
  FontSearch search_;
};

}  // namespace

bool HasFontTag(std::span<const std::uint8_t> bytes) { return StartsWith(bytes, "RTFN") || StartsWith(bytes, "NFTR"); }

PackedKind KindOfFile(std::span<const std::uint8_t> bytes, const std::string& fileName) {
  if (HasFontTag(bytes)) return PackedKind::Font;
  if (HasNarcHeader(bytes)) return PackedKind::Archive;
  const std::string extension = Lowercase(std::filesystem::path(fileName).extension().string());
  if (HasRomHeader(bytes) || extension == ".nds" || extension == ".srl") return PackedKind::RomImage;
  if (ReadCompressionHeader(bytes)) return PackedKind::Compressed;
  return PackedKind::Other;
}

Result<FontSearch> FindFonts(std::span<const std::uint8_t> bytes, PackedKind kind, const std::string& displayName,
                             const OpeningReader& opening) {
  FontFinder finder(displayName, opening);
  if (kind == PackedKind::RomImage || kind == PackedKind::Archive) {
    const auto files = ListFiles(bytes, kind);
    if (!files) return Result<FontSearch>::Failure(std::string("Invalid ") + KindName(kind) + " " + displayName + ": " + files.error());
    finder.VisitFiles(bytes, files.value(), "", 0);
  } else {
    finder.Visit(bytes, "", 0);
  }
  return finder.Take();
}

Result<FileContent> ExtractFile(std::span<const std::uint8_t> bytes, PackedKind kind, const std::string& displayName,
                                const std::string& innerPath) {
  using Content = Result<FileContent>;
  FileContent container = FileContent::View(bytes);
  std::string containerPath;  // the inner path of `container`, empty for the file itself
  // A whole archive stored compressed ("fonts.narc.lz") is expanded before its paths are looked up.
  if (kind == PackedKind::Compressed) {
    if (const auto header = ReadCompressionHeader(bytes)) {
      auto expanded = Decompress(bytes, *header);
      if (!expanded) return Content::Failure("Cannot read " + displayName + ":" + innerPath + ": " + expanded.error());
      if (HasNarcHeader(expanded.value())) {
        container = FileContent::Own(std::move(expanded).value());
        kind = PackedKind::Archive;
      }
    }
  }
  for (int depth = 0; depth <= kMaxNesting; ++depth) {
    const std::string where = containerPath.empty() ? displayName : displayName + ":" + containerPath;
    if (kind != PackedKind::RomImage && kind != PackedKind::Archive) {
      return Content::Failure("Cannot read " + displayName + ":" + innerPath + ": " + where +
                              " is neither a ROM image nor a NARC archive");
    }
    const auto files = ListFiles(container.bytes, kind);
    if (!files) return Content::Failure(std::string("Invalid ") + KindName(kind) + " " + where + ": " + files.error());
    const std::string wanted = innerPath.substr(containerPath.size());
    // The file itself, or the archive the rest of the path lies in.
    const auto match = std::find_if(files.value().begin(), files.value().end(), [&](const NitroFile& file) {
      return wanted == file.path || (wanted.starts_with(file.path) && wanted[file.path.size()] == '/');
    });
    if (match == files.value().end()) {
      return Content::Failure("Cannot read " + displayName + ":" + innerPath + ": " + where + " has no file " + wanted);
    }
    const std::string matchPath = containerPath + match->path;
    const auto fault = [&](const std::string& text) {
      return Content::Failure("Cannot read " + displayName + ":" + matchPath + ": " + text);
    };
    const auto raw = BytesOf(container.bytes, *match);
    if (!raw) return fault(raw.error());
    FileContent file = FileContent::View(raw.value());
    const auto header = ReadCompressionHeader(raw.value());
    if (header && !HasFontTag(raw.value()) && !HasNarcHeader(raw.value())) {
      auto expanded = Decompress(raw.value(), *header);
      if (!expanded) return fault(expanded.error());
      file = FileContent::Own(std::move(expanded).value());
    } else if (!container.owned.empty()) {
      // A view into an expanded archive would not outlive it.
      file = FileContent::Own(std::vector<std::uint8_t>(file.bytes.begin(), file.bytes.end()));
    }
    if (wanted == match->path) return file;
    if (!HasNarcHeader(file.bytes)) return fault("it is not a NARC archive, so it holds no " + innerPath.substr(matchPath.size()));
    container = std::move(file);
    containerPath = matchPath;
    kind = PackedKind::Archive;
  }
  return Content::Failure("Cannot read " + displayName + ":" + innerPath + ": archives nest more than " +
                          std::to_string(kMaxNesting) + " deep");
}

}  // namespace vireon::rom
