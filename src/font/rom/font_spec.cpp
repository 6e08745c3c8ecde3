#include "font/rom/font_spec.h"

#include <filesystem>

#include "font/rom/mapped_file.h"
#include "font/rom/packed_files.h"

namespace vireon::rom {
namespace {

// How many inner paths a message lists before it says how many more there are.
constexpr std::size_t kListedFonts = 5;

Result<std::vector<std::uint8_t>> OnlyFont(const FontSearch& search, const std::string& file) {
  using Bytes = Result<std::vector<std::uint8_t>>;
  if (search.fonts.size() == 1) return search.fonts.front().bytes;
  if (search.fonts.empty()) {
    std::string message = "No NFTR font in " + file;
    if (!search.problems.empty()) message += " (" + search.problems.front() + ")";
    return Bytes::Failure(message);
  }
  std::string message = file + " holds " + std::to_string(search.fonts.size()) + " fonts; name one as " + file + ":PATH:";
  for (std::size_t i = 0; i < search.fonts.size() && i < kListedFonts; ++i) message += " " + search.fonts[i].path;
  if (search.fonts.size() > kListedFonts) message += " and " + std::to_string(search.fonts.size() - kListedFonts) + " more";
  return Bytes::Failure(message);
}

}  // namespace

FontSpec SplitFontSpec(const std::string& argument) {
  std::error_code status;
  if (std::filesystem::exists(argument, status)) return FontSpec{argument, ""};
  const std::size_t split = argument.rfind(":/");
  if (split == std::string::npos || split == 0) return FontSpec{argument, ""};
  return FontSpec{argument.substr(0, split), argument.substr(split + 1)};
}

std::optional<Result<std::vector<std::uint8_t>>> ReadPackedFont(const std::string& argument) {
  using Bytes = Result<std::vector<std::uint8_t>>;
  const FontSpec spec = SplitFontSpec(argument);
  std::error_code status;
  if (spec.innerPath.empty() && !std::filesystem::is_regular_file(spec.file, status)) return std::nullopt;
  auto mapped = MappedFile::Open(spec.file);
  if (!mapped) {
    if (spec.innerPath.empty()) return std::nullopt;
    return Bytes::Failure(mapped.error());
  }
  const auto bytes = mapped.value().bytes();
  const PackedKind kind = KindOfFile(bytes, spec.file);
  if (!spec.innerPath.empty()) {
    auto content = ExtractFile(bytes, kind, spec.file, spec.innerPath);
    if (!content) return Bytes::Failure(content.error());
    if (!content.value().owned.empty()) return std::move(content.value().owned);
    return std::vector<std::uint8_t>(content.value().bytes.begin(), content.value().bytes.end());
  }
  if (kind == PackedKind::Font || kind == PackedKind::Other) return std::nullopt;
  const auto search = FindFonts(bytes, kind, spec.file);
  if (!search) return Bytes::Failure(search.error());
  // A file that merely opens like a compressed stream but holds no font stays the
  // caller's to refuse, with the message it has always given.
  if (kind == PackedKind::Compressed && search.value().fonts.empty() && search.value().problems.empty()) return std::nullopt;
  return OnlyFont(search.value(), spec.file);
}

Result<FontSearch> FindFontsInFile(const std::string& file) {
  auto mapped = MappedFile::Open(file);
  if (!mapped) return Result<FontSearch>::Failure(mapped.error());
  const MappedFile& image = mapped.value();
  const auto bytes = image.bytes();
  return FindFonts(bytes, KindOfFile(bytes, file), file, [&](std::uint64_t offset, std::span<std::uint8_t> out) { return image.ReadAt(offset, out); });
}

}  // namespace vireon::rom
