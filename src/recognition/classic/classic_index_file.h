#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/result.h"
#include "recognition/classic/glyph_index.h"

namespace vireon {

// The version of the classic prepared-index layout and of the way GlyphIndex groups,
// packs, hashes and lists a font's patterns. Any change to either must raise it, so that
// files written before are rebuilt rather than read.
inline constexpr std::uint32_t kClassicIndexFileVersion = 1;

// What a classic prepared-index file was made from: the font file's bytes, by their
// 64-bit hash and their length, and the font's last glyph position.
struct ClassicFontIdentity {
  std::uint64_t fontHash = 0;
  std::uint64_t fontSize = 0;
  std::int32_t lastPosition = 0;
};

// The glyph index of a font as one file: a header (magic, layout version, the font's
// identity, the file's length, a checksum of all that follows), a table of sections, then
// each section's elements, 8-byte aligned: the index's single values, one record per
// length group, and the groups' tables one after another.
std::vector<std::uint8_t> WriteClassicIndexFile(const GlyphIndex& index, const ClassicFontIdentity& font);

// Reads a file WriteClassicIndexFile made for the font `font` names, using its tables in
// place: `owner` keeps `file` alive and is kept by the index. Everything is checked before
// use (magic, version, identity, length, checksum, every section's bounds and element size,
// the groups' sizes against their tables, every index between them), so a damaged, foreign
// or hostile file gives a reason and never a crashing index or one that names a glyph
// outside the font.
Result<GlyphIndex> ReadClassicIndexFile(std::shared_ptr<const void> owner, std::span<const std::uint8_t> file,
                                        const ClassicFontIdentity& font);

}  // namespace vireon
