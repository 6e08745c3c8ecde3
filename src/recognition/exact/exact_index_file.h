#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/result.h"
#include "recognition/exact/exact_font_index.h"

namespace vireon::exact {

// The version of the prepared-index layout and of the way Build groups and orders a
// font's glyphs. Any change to either must raise it, so that files written before are
// rebuilt rather than read.
inline constexpr std::uint32_t kExactIndexFileVersion = 2;

// What a prepared-index file was made from: the font file's bytes, by their 64-bit hash
// and their length.
struct FontFingerprint {
  std::uint64_t hash = 0;
  std::uint64_t size = 0;
  friend bool operator==(const FontFingerprint&, const FontFingerprint&) = default;
};

FontFingerprint FingerprintOf(std::span<const std::uint8_t> fontBytes);

// The index and its decoded font (cell pixels packed at the font's bits per pixel) as one
// file: a header (layout version, fingerprint, length, checksum of all that follows), a
// table of sections, then each section's elements, 8-byte aligned.
std::vector<std::uint8_t> WriteExactIndexFile(const ExactFontIndex& index, const FontFingerprint& font);

// Reads a file WriteExactIndexFile made, for the font with `fingerprint`, using its index
// tables in place: `file` is kept alive by the index. Everything is checked before use
// (magic, version, fingerprint, length, checksum, every section's bounds and element size,
// every index between tables), so a damaged, foreign or hostile file gives a reason and
// never a wrong or crashing index. `name` becomes the decoded font's name.
Result<ExactFontIndex> ReadExactIndexFile(std::shared_ptr<const void> owner, std::span<const std::uint8_t> file,
                                          const FontFingerprint& fingerprint, const std::string& name);

}  // namespace vireon::exact
