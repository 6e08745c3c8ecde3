#include "workbench/core/font_file_contents.h"

#include "font/rom/mapped_file.h"
#include "font/rom/packed_files.h"

namespace vireon {
namespace {

std::optional<rom::PackedKind> KindOf(const std::string& file) {
  const auto mapped = rom::MappedFile::Open(file);
  if (!mapped) return std::nullopt;
  return rom::KindOfFile(mapped.value().bytes(), file);
}

}  // namespace

std::optional<PackedFontList> FontsToChooseFrom(const std::string& file) {
  const std::optional<rom::PackedKind> kind = KindOf(file);
  if (!kind || *kind == rom::PackedKind::Font || *kind == rom::PackedKind::Other) return std::nullopt;
  Result<PackedFontList> list = ListPackedFonts(file);
  if (!list || list.value().fonts.empty()) return std::nullopt;
  return std::move(list).value();
}

bool IsFontSource(const std::string& file) {
  const std::optional<rom::PackedKind> kind = KindOf(file);
  if (!kind || *kind == rom::PackedKind::Other) return false;
  // Any stream of bytes may open like a compressed one; only the font inside makes it a font.
  if (*kind == rom::PackedKind::Compressed) return FontsToChooseFrom(file).has_value();
  return true;
}

}  // namespace vireon
