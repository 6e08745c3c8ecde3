#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vireon::testing {

// Builds NFTR files byte by byte in the real layout, so every font fixture is made in
// code. Tags appear as the file stores them, each four-character code a little-endian
// 32-bit value ("NFTR" reads "RTFN"):
//   0   file header "RTFN", byte order 0xFEFF, version, file size, header size 16, section count
//   16  font information "FNIF", 0x1C bytes; offsets at 32 (glyphs), 36 (widths), 40 (first map)
//   44  glyph section "PLGC": cell width, height, cell size G, ...; cells from offset 60
//   ..  width section "HDWC", then the chain of "PAMC" map blocks
// Section offsets point 8 bytes past the start of their section, as in real files.
class NftrBuilder {
 public:
  // Cell size in pixels and G, the bytes per cell. G = 0 picks ceil(w * h / 8) + 1, one
  // spare byte, so the classic reader (which drops each cell's last byte) sees every pixel.
  NftrBuilder& Cell(int width, int height, int glyphByteSize = 0);
  NftrBuilder& Tag(std::string tag);                 // default "RTFN"
  NftrBuilder& BitsPerPixel(int bpp);                // default 1 (only stored in the header)
  NftrBuilder& Version(std::uint16_t version);       // default 0x0101
  // A 0x20-byte font information section carries height, width, ascent and one more byte
  // after the 0x1C bytes of the short one.
  NftrBuilder& LongFontInformation(std::uint8_t height, std::uint8_t width, std::uint8_t ascent);
  NftrBuilder& Encoding(std::uint8_t encoding);      // default 1, UTF-16
  NftrBuilder& LineFeed(std::uint8_t lineFeed);      // default cell height + 1
  // The widths used for glyphs that no width entry covers; default (0, cell width, cell width + 1).
  NftrBuilder& DefaultWidths(std::int8_t left, std::uint8_t glyphWidth, std::uint8_t advance);

  // A glyph drawn as rows of text, '#' or '1' for ink, anything else blank. Packed 1 bit per
  // pixel, row-major, most significant bit first, from the start of its cell.
  NftrBuilder& Glyph(const std::vector<std::string>& rows);
  // A glyph whose rows hold pixel values as digits '0'..'9' (anything else is 0), packed at
  // the bits per pixel set before, with no padding at row ends, most significant bits first.
  NftrBuilder& ShadedGlyph(const std::vector<std::string>& rows);
  // A cell given as raw bytes; padded with zeros or cut to G.
  NftrBuilder& RawCell(std::vector<std::uint8_t> bytes);
  int GlyphCount() const { return static_cast<int>(cells_.size()); }

  // By default the glyph section size is 16 + count * G, as real files have it; the classic
  // reader then sees count - 2/G glyphs. ClassicReadsAll() sets it to 18 + count * G so the
  // classic count is exactly `count` and every cell gets its pattern.
  NftrBuilder& GlyphSectionSize(std::int32_t size);
  NftrBuilder& ClassicReadsAll();

  // Character maps, chained in the order added. Codes are UTF-16 code units.
  NftrBuilder& MapDirect(std::uint16_t firstCode, std::uint16_t lastCode, std::uint16_t firstGlyph);
  NftrBuilder& MapTable(std::uint16_t firstCode, std::uint16_t lastCode, std::vector<std::uint16_t> glyphs);
  NftrBuilder& MapScan(std::vector<std::pair<std::uint16_t, std::uint16_t>> codeGlyphPairs);
  // Any block, written as given: the 22-byte head then `data`.
  NftrBuilder& MapRaw(std::int16_t mapType, std::uint16_t firstCode, std::uint16_t lastCode, std::uint16_t firstValue,
                      std::vector<std::uint16_t> data = {});

  // Width entries (left, glyph width, advance) for glyphs firstIndex.. ; default: one entry per
  // glyph of (0, cell width, cell width + 1).
  NftrBuilder& Widths(std::int16_t firstIndex, std::vector<std::array<std::uint8_t, 3>> entries);
  // One more width section, chained after the first; only written when Widths() was called.
  NftrBuilder& MoreWidths(std::int16_t firstIndex, std::vector<std::array<std::uint8_t, 3>> entries);
  // Writes no width section at all (width offset 0).
  NftrBuilder& NoWidths();

  // The file as bytes, with offsets of the layout recorded for tests that corrupt it.
  std::vector<std::uint8_t> Build() const;
  void WriteTo(const std::string& path) const;

  struct Layout {
    std::size_t glyphSection = 44;
    std::size_t widthSection = 0;
    std::vector<std::size_t> mapBlocks;  // file offsets of each block's tag
    std::size_t fontInformation = 16;
    std::vector<std::size_t> moreWidthSections;
    std::size_t fileSize = 0;
  };
  Layout LayoutOf() const;

 private:
  struct MapBlock {
    std::int16_t type;
    std::uint16_t firstCode, lastCode, firstValue;
    std::vector<std::uint16_t> data;
  };
  std::vector<std::uint8_t> Write(Layout* layout) const;

  std::string tag_ = "RTFN";
  int width_ = 8, height_ = 8, glyphByteSize_ = 9, bpp_ = 1;
  std::vector<std::vector<std::uint8_t>> cells_;
  std::int32_t sectionSize_ = -1;  // -1: the real size
  bool classicReadsAll_ = false;
  std::vector<MapBlock> maps_;
  std::int16_t widthFirst_ = 0;
  std::vector<std::array<std::uint8_t, 3>> widths_;
  bool widthsSet_ = false;
  std::uint16_t version_ = 0x0101;
  bool longInformation_ = false;
  std::array<std::uint8_t, 3> longFields_{};
  std::uint8_t encoding_ = 1;
  int lineFeed_ = -1;  // -1: cell height + 1
  bool defaultWidthsSet_ = false;
  std::array<std::uint8_t, 3> defaultWidths_{};
  std::vector<std::pair<std::int16_t, std::vector<std::array<std::uint8_t, 3>>>> moreWidths_;
  bool noWidths_ = false;
};

// A temporary folder removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace vireon::testing
