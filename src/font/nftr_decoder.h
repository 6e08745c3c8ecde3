#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/result.h"

namespace vireon {

// How the font's character maps number their characters: the value of the encoding
// byte of the font-information section.
enum class FontEncoding : std::uint8_t { Utf8 = 0, Utf16 = 1, ShiftJis = 2, Windows1252 = 3 };

// Where a glyph sits when text is laid out: its cell is drawn `left` pixels after the
// pen, its picture is `glyphWidth` pixels wide, and the pen then moves `advance` pixels.
struct GlyphMetrics {
  int left = 0;  // signed in the file
  int glyphWidth = 0;
  int advance = 0;
  friend bool operator==(const GlyphMetrics&, const GlyphMetrics&) = default;
};

// A glyph's pixels are kept in its font's cellPixels.
struct DecodedGlyph {
  // From the width sections, or the font's default widths when no entry covers the glyph.
  GlyphMetrics metrics;
  bool hasWidthEntry = false;
  // Where the codes the character maps send to this glyph lie in the font's code table
  // (DecodedFont::CodesOf gives them).
  std::uint32_t codesStart = 0;
  std::uint32_t codeCount = 0;
};

// The pixel values of all of a font's glyph cells in one block: held here, lent by
// storage that lives as long as the owner kept with it (a mapped cache file), or lent
// packed a few bits to a pixel and widened to a byte each on the first look, so that a
// run that never looks at the pixels (an exact reading from a prepared index) neither
// reads nor holds them. Copies of a lent block share it, and its widening.
class CellPixels {
 public:
  CellPixels() = default;
  CellPixels(std::shared_ptr<const void> owner, std::span<const std::uint8_t> lent) : owner_(std::move(owner)), lent_(lent) {}
  // `count` values of `bitsPerPixel` bits (1, 2 or 4) each, as PackCellPixels packs them.
  static CellPixels Packed(std::shared_ptr<const void> owner, std::span<const std::uint8_t> packed, int bitsPerPixel, std::size_t count);

  // The block to fill, held here from now on (a lent block is copied first).
  std::vector<std::uint8_t>& Own();
  // Inline, as a preview asks for every pixel of a font through it.
  std::span<const std::uint8_t> View() const {
    if (widened_) return widened_->ready.load(std::memory_order_acquire) ? widened_->View() : WidenOnce();
    return owner_ ? lent_ : std::span<const std::uint8_t>(held_);
  }
  std::size_t size() const { return widened_ ? widened_->count : View().size(); }
  // The value of pixel `at` (below size()). A packed block nobody has widened yet is read
  // in place: a preview that shows a screenful of glyphs need not widen a large font whole.
  std::uint8_t ValueAt(std::size_t at) const {
    if (widened_ && !widened_->ready.load(std::memory_order_acquire)) return widened_->PackedValue(at);
    return View()[at];
  }

 private:
  // The packed block and, once someone looked, its pixels a byte each. The flag makes the
  // widening happen once even when several reading threads look first at the same time.
  struct Widened {
    std::shared_ptr<const void> owner;
    std::span<const std::uint8_t> packed;
    int bitsPerPixel = 1;
    std::size_t count = 0;
    std::once_flag once;
    std::atomic<bool> ready{false};
    // Left uninitialised until widened: every byte is written then.
    std::unique_ptr<std::uint8_t[]> pixels;
    std::span<const std::uint8_t> View() const { return {pixels.get(), count}; }
    // As the widening gives it: pixels a short block does not hold read as no ink.
    std::uint8_t PackedValue(std::size_t at) const {
      const std::size_t bit = at * static_cast<std::size_t>(bitsPerPixel);
      if (bit / 8 >= packed.size()) return 0;
      return static_cast<std::uint8_t>((packed[bit / 8] >> (bit % 8)) & ((1u << bitsPerPixel) - 1));
    }
  };
  std::span<const std::uint8_t> WidenOnce() const;

  std::vector<std::uint8_t> held_;
  std::shared_ptr<const void> owner_;
  std::span<const std::uint8_t> lent_;
  std::shared_ptr<Widened> widened_;
};

// Pixel values below 2^bitsPerPixel packed `bitsPerPixel` bits each, the first pixel in
// the lowest bits of the first byte; unused bits of the last byte are 0.
std::vector<std::uint8_t> PackCellPixels(std::span<const std::uint8_t> pixels, int bitsPerPixel);
// Bytes PackCellPixels makes of `count` pixels.
inline std::size_t PackedCellBytes(std::size_t count, int bitsPerPixel) {
  return (count * static_cast<std::size_t>(bitsPerPixel) + 7) / 8;
}

// Every glyph's codes, one glyph after another: held here, or lent by storage that lives as
// long as the owner kept with it (a mapped cache file), so that a font restored from the
// cache needs no list of codes per glyph.
class GlyphCodeTable {
 public:
  GlyphCodeTable() = default;
  explicit GlyphCodeTable(std::vector<std::uint16_t> held) : held_(std::move(held)) {}
  GlyphCodeTable(std::shared_ptr<const void> owner, std::span<const std::uint16_t> lent) : owner_(std::move(owner)), lent_(lent) {}
  std::span<const std::uint16_t> View() const { return owner_ ? lent_ : std::span<const std::uint16_t>(held_); }

 private:
  std::vector<std::uint16_t> held_;
  std::shared_ptr<const void> owner_;
  std::span<const std::uint16_t> lent_;
};

// One code the character maps send to a glyph.
struct CodeMapping {
  std::uint16_t code = 0;
  std::uint32_t glyph = 0;
};

// An NFTR font as the file lays it out: every byte of every glyph cell, all width
// sections and the whole map chain. Made by DecodeNftr; the classic reader's NftrFont
// stays separate because its recognition depends on its own reading of the file.
struct DecodedFont {
  std::string name;
  std::uint16_t version = 0;  // 0x0100, 0x0101 or 0x0102

  // Font information.
  std::uint32_t fontInformationSize = 0;  // 0x1C, or 0x20 with the four extra bytes below
  std::uint8_t fontType = 0;
  std::uint8_t lineFeed = 0;
  std::uint16_t alternateGlyph = 0;  // the glyph the game draws for a code without one
  GlyphMetrics defaultMetrics;
  std::uint8_t encodingByte = 0;
  FontEncoding encoding = FontEncoding::Utf16;
  // Only in a 0x20-byte font-information section.
  std::optional<std::uint8_t> height, width, ascent, extra;

  // Glyph section.
  int cellWidth = 0;
  int cellHeight = 0;
  int cellSize = 0;  // bytes per glyph cell
  int baseline = 0;
  int maxWidth = 0;
  int bitsPerPixel = 1;
  std::uint8_t orientation = 0;

  std::vector<DecodedGlyph> glyphs;
  // Every glyph's codes, in map-chain order within each glyph; see DecodedGlyph.
  GlyphCodeTable codes;
  // Every glyph's cellWidth x cellHeight pixel values, one glyph after another, each row
  // by row from the top; 0 is no ink, and with 2 or 4 bits per pixel the other values are
  // the shades the game draws.
  CellPixels cellPixels;
  std::vector<CodeMapping> mappings;  // in map-chain order

  std::size_t CellPixelCount() const { return static_cast<std::size_t>(cellWidth) * static_cast<std::size_t>(cellHeight); }
  std::span<const std::uint8_t> GlyphPixels(std::size_t glyph) const { return cellPixels.View().subspan(glyph * CellPixelCount(), CellPixelCount()); }
  // One pixel, without widening packed cells (GlyphPixels widens them).
  std::uint8_t PixelAt(std::size_t glyph, int x, int y) const {
    return cellPixels.ValueAt(glyph * CellPixelCount() + static_cast<std::size_t>(y) * static_cast<std::size_t>(cellWidth) + static_cast<std::size_t>(x));
  }
  // Every code the character maps send to `glyph`, in map-chain order.
  std::span<const std::uint16_t> CodesOf(std::size_t glyph) const {
    return codes.View().subspan(glyphs[glyph].codesStart, glyphs[glyph].codeCount);
  }
  // The first glyph the maps give for `code`, in chain order.
  std::optional<std::uint32_t> GlyphForCode(std::uint16_t code) const;
};

// Decodes an NFTR file held in memory. Checks every tag, size, offset and count against
// the bytes that are there; a file of another version (not 0x0100, 0x0101 or 0x0102) or
// one that does not hold what its headers claim gives an error that names `name` and the
// fault.
Result<DecodedFont> DecodeNftr(std::span<const std::uint8_t> bytes, const std::string& name);

// Reads the file at `path` and decodes it.
Result<DecodedFont> DecodeNftrFile(const std::string& path);

}  // namespace vireon
