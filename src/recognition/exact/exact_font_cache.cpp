#include "recognition/exact/exact_font_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "font/font_file.h"
#include "font/nftr_decoder.h"
#include "font/rom/packed_files.h"
#include "platform/mapped_file.h"
#include "recognition/exact/exact_index_file.h"

namespace vireon::exact {
namespace {

// A folder of fonts tried one after another keeps the last ones; older entries go, so the
// cache never grows past this many files of each kind (exact, classic).
constexpr std::size_t kMostEntries = 16;

std::string EntryName(const FontFingerprint& font) {
  char name[64];
  std::snprintf(name, sizeof name, "exact-%016llx-%llu-v%u.index", static_cast<unsigned long long>(font.hash),
                static_cast<unsigned long long>(font.size), kExactIndexFileVersion);
  return name;
}

bool WriteAll(int descriptor, const std::vector<std::uint8_t>& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t step = ::write(descriptor, bytes.data() + written, bytes.size() - written);
    if (step < 0 && errno == EINTR) continue;
    if (step <= 0) return false;
    written += static_cast<std::size_t>(step);
  }
  return true;
}

// Entries of the kind `name` is ("exact-", "classic-") past the newest kMostEntries.
void RemoveOldestEntries(const std::filesystem::path& folder, const std::string& name) {
  const std::string kind = name.substr(0, name.find('-') + 1);
  std::error_code error;
  std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> entries;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string other = entry.path().filename().string();
    if (!other.starts_with(kind) || !other.ends_with(".index")) continue;
    entries.emplace_back(entry.last_write_time(error), entry.path());
  }
  if (entries.size() <= kMostEntries) return;
  std::sort(entries.begin(), entries.end());
  for (std::size_t i = 0; i + kMostEntries < entries.size(); ++i) std::filesystem::remove(entries[i].second, error);
}

}  // namespace

// Writes the entry beside its final name and renames it over: two runs writing the same
// entry each rename a whole file, and a run that has the old one mapped keeps reading it.
void StoreInFontCache(const std::filesystem::path& folder, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::string temporary = (folder / (name + ".XXXXXX")).string();
  const int descriptor = ::mkstemp(temporary.data());
  if (descriptor < 0) return;
  const bool written = WriteAll(descriptor, bytes);
  ::close(descriptor);
  if (!written || ::rename(temporary.c_str(), (folder / name).c_str()) != 0) {
    ::unlink(temporary.c_str());
    return;
  }
  RemoveOldestEntries(folder, name);
}

namespace {

Result<ExactFontIndex> Prepare(std::span<const std::uint8_t> bytes, const std::string& path) {
  Result<DecodedFont> font = DecodeNftr(bytes, path);
  if (!font) return Result<ExactFontIndex>::Failure(font.error());
  return ExactFontIndex::Build(std::move(font).value());
}

// The entry for the font with `fingerprint`, when there is one that passes every check.
std::optional<ExactFontIndex> FromCache(const std::filesystem::path& folder, const FontFingerprint& fingerprint, const std::string& path) {
  auto mapped = MappedFile::Open((folder / EntryName(fingerprint)).string());
  if (!mapped) return std::nullopt;
  const std::span<const std::uint8_t> file = mapped.value()->Bytes();
  Result<ExactFontIndex> cached = ReadExactIndexFile(std::move(mapped).value(), file, fingerprint, path);
  if (!cached) return std::nullopt;
  return std::move(cached).value();
}

// A plain font file is hashed where it lies, mapped, so that a run that finds its entry
// never copies the font's bytes. Fonts inside a ROM image, an archive or a compressed file,
// and files the reader would refuse, take the long way through ReadFontFile.
std::optional<ExactFontIndex> MappedFontFromCache(const std::string& path, const std::filesystem::path& folder) {
  std::error_code status;
  if (!std::filesystem::is_regular_file(path, status)) return std::nullopt;  // a pipe would block the mapping
  const auto mapped = MappedFile::Open(path);
  if (!mapped) return std::nullopt;
  const std::span<const std::uint8_t> bytes = mapped.value()->Bytes();
  if (bytes.size() > kMaxFontFileBytes || rom::KindOfFile(bytes, path) != rom::PackedKind::Font) return std::nullopt;
  return FromCache(folder, FingerprintOf(bytes), path);
}

}  // namespace

std::optional<std::filesystem::path> FontCacheFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache && cache[0] == '/') return std::filesystem::path(cache) / "vireon";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::filesystem::path(home) / ".cache" / "vireon";
  return std::nullopt;
}

Result<ExactFontIndex> OpenExactFontCachedIn(const std::string& path, const std::filesystem::path& folder) {
  if (auto cached = MappedFontFromCache(path, folder)) return std::move(*cached);
  Result<std::vector<std::uint8_t>> bytes = ReadFontFile(path);
  if (!bytes) return Result<ExactFontIndex>::Failure(bytes.error());
  const FontFingerprint fingerprint = FingerprintOf(bytes.value());
  const std::string name = EntryName(fingerprint);
  if (auto cached = FromCache(folder, fingerprint, path)) return std::move(*cached);
  Result<ExactFontIndex> prepared = Prepare(bytes.value(), path);
  if (prepared) StoreInFontCache(folder, name, WriteExactIndexFile(prepared.value(), fingerprint));
  return prepared;
}

Result<ExactFontIndex> OpenExactFont(const std::string& path, FontCacheUse use) {
  const auto folder = use == FontCacheUse::Use ? FontCacheFolder() : std::nullopt;
  if (folder) return OpenExactFontCachedIn(path, *folder);
  Result<std::vector<std::uint8_t>> bytes = ReadFontFile(path);
  if (!bytes) return Result<ExactFontIndex>::Failure(bytes.error());
  return Prepare(bytes.value(), path);
}

}  // namespace vireon::exact
