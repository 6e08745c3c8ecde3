#include "reading/classic_font_cache.h"

#include <cstdio>
#include <vector>

#include "font/font_file.h"
#include "platform/mapped_file.h"
#include "recognition/classic/classic_index_file.h"
#include "recognition/exact/exact_index_file.h"

namespace vireon::reading {
namespace {

std::string EntryName(const exact::FontFingerprint& font) {
  char name[64];
  std::snprintf(name, sizeof name, "classic-%016llx-%llu-v%u.index", static_cast<unsigned long long>(font.hash),
                static_cast<unsigned long long>(font.size), kClassicIndexFileVersion);
  return name;
}

// The kept index for the font, when its entry passes every check.
std::shared_ptr<const GlyphMatcher> FromCache(const std::filesystem::path& file, const ClassicFontIdentity& identity) {
  auto mapped = MappedFile::Open(file.string());
  if (!mapped) return nullptr;
  const std::span<const std::uint8_t> bytes = mapped.value()->Bytes();
  Result<GlyphIndex> index = ReadClassicIndexFile(std::move(mapped).value(), bytes, identity);
  if (!index) return nullptr;
  return std::make_shared<const IndexedGlyphMatcher>(std::move(index).value());
}

}  // namespace

Result<ClassicSide> OpenClassicFontCachedIn(const std::string& path, const std::filesystem::path& folder) {
  Result<std::vector<std::uint8_t>> bytes = ReadFontFile(path);
  if (!bytes) return Result<ClassicSide>::Failure(bytes.error());
  Result<NftrFont> font = ReadUsableNftrBytes(bytes.value(), path);
  if (!font) return Result<ClassicSide>::Failure(font.error());
  ClassicSide side{std::move(font).value(), nullptr};
  const exact::FontFingerprint fingerprint = exact::FingerprintOf(bytes.value());
  const ClassicFontIdentity identity{fingerprint.hash, fingerprint.size, side.font.LastGlyphPosition()};
  const std::string name = EntryName(fingerprint);
  side.matcher = FromCache(folder / name, identity);
  if (!side.matcher) {
    auto built = std::make_shared<const IndexedGlyphMatcher>(side.font);
    exact::StoreInFontCache(folder, name, WriteClassicIndexFile(built->Index(), identity));
    side.matcher = std::move(built);
  }
  return side;
}

Result<ClassicSide> OpenClassicFont(const std::string& path, exact::FontCacheUse use) {
  const auto folder = use == exact::FontCacheUse::Use ? exact::FontCacheFolder() : std::nullopt;
  if (folder) return OpenClassicFontCachedIn(path, *folder);
  Result<NftrFont> font = ReadUsableNftr(path);
  if (!font) return Result<ClassicSide>::Failure(font.error());
  return ClassicSide{std::move(font).value(), nullptr};
}

}  // namespace vireon::reading
