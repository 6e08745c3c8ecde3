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

// The fonts `file` holds; nothing when it holds none or its tables are broken.
std::optional<PackedFontList> PackedFonts(const std::string& file) {
  Result<PackedFontList> list = ListPackedFonts(file);
  if (!list || list.value().fonts.empty()) return std::nullopt;
  return std::move(list).value();
}

}  // namespace

std::optional<PackedFontList> FontsToChooseFrom(const std::string& file) {
  const std::optional<rom::PackedKind> kind = KindOf(file);
  if (!kind || *kind == rom::PackedKind::Font || *kind == rom::PackedKind::Other) return std::nullopt;
  std::optional<PackedFontList> fonts = PackedFonts(file);
  // The font readers open a compressed file of one font by the file's name alone; an inner
  // path is theirs only below a ROM image or an archive.
  if (fonts && *kind == rom::PackedKind::Compressed && fonts->fonts.size() == 1) return std::nullopt;
  return fonts;
}

bool IsFontSource(const std::string& file) {
  const std::optional<rom::PackedKind> kind = KindOf(file);
  if (!kind || *kind == rom::PackedKind::Other) return false;
  // Any stream of bytes may open like a compressed one; only the font inside makes it a font.
  if (*kind == rom::PackedKind::Compressed) return PackedFonts(file).has_value();
  return true;
}

}  // namespace vireon
