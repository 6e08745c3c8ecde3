#include "tests/support/nftr_builder.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace vireon::testing {
namespace {

void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  out[at] = static_cast<std::uint8_t>(value);
  out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}
void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  Put16(out, at, value & 0xFFFF);
  Put16(out, at + 2, value >> 16);
}
void Append16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}
void Append32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Append16(out, value & 0xFFFF);
  Append16(out, value >> 16);
}
void AppendTag(std::vector<std::uint8_t>& out, const std::string& tag) {
  for (std::size_t i = 0; i < 4; ++i) out.push_back(i < tag.size() ? static_cast<std::uint8_t>(tag[i]) : 0);
}
void PadTo4(std::vector<std::uint8_t>& out) {
  while (out.size() % 4 != 0) out.push_back(0);
}

}  // namespace

NftrBuilder& NftrBuilder::Cell(int width, int height, int glyphByteSize) {
  width_ = width;
  height_ = height;
  glyphByteSize_ = glyphByteSize > 0 ? glyphByteSize : (width * height + 7) / 8 + 1;
  return *this;
}

NftrBuilder& NftrBuilder::Tag(std::string tag) {
  tag_ = std::move(tag);
  return *this;
}

NftrBuilder& NftrBuilder::BitsPerPixel(int bpp) {
  bpp_ = bpp;
  return *this;
}

NftrBuilder& NftrBuilder::Version(std::uint16_t version) {
  version_ = version;
  return *this;
}

NftrBuilder& NftrBuilder::LongFontInformation(std::uint8_t height, std::uint8_t width, std::uint8_t ascent) {
  longInformation_ = true;
  longFields_ = {height, width, ascent};
  return *this;
}

NftrBuilder& NftrBuilder::Encoding(std::uint8_t encoding) {
  encoding_ = encoding;
  return *this;
}

NftrBuilder& NftrBuilder::LineFeed(std::uint8_t lineFeed) {
  lineFeed_ = lineFeed;
  return *this;
}

NftrBuilder& NftrBuilder::DefaultWidths(std::int8_t left, std::uint8_t glyphWidth, std::uint8_t advance) {
  defaultWidthsSet_ = true;
  defaultWidths_ = {static_cast<std::uint8_t>(left), glyphWidth, advance};
  return *this;
}

NftrBuilder& NftrBuilder::ShadedGlyph(const std::vector<std::string>& rows) {
  std::vector<std::uint8_t> cell(static_cast<std::size_t>(glyphByteSize_), 0);
  const int mask = (1 << bpp_) - 1;
  std::size_t bit = 0;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x, bit += static_cast<std::size_t>(bpp_)) {
      const char c = y < static_cast<int>(rows.size()) && x < static_cast<int>(rows[y].size()) ? rows[y][x] : '0';
      const int value = (c >= '0' && c <= '9' ? c - '0' : 0) & mask;
      const int shift = 8 - bpp_ - static_cast<int>(bit % 8);
      if (bit / 8 < cell.size()) cell[bit / 8] |= static_cast<std::uint8_t>(value << shift);
    }
  }
  cells_.push_back(std::move(cell));
  return *this;
}

NftrBuilder& NftrBuilder::Glyph(const std::vector<std::string>& rows) {
  std::vector<std::uint8_t> cell(static_cast<std::size_t>(glyphByteSize_), 0);
  std::size_t bit = 0;
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x, ++bit) {
      const bool ink = y < static_cast<int>(rows.size()) && x < static_cast<int>(rows[y].size()) &&
                       (rows[y][x] == '#' || rows[y][x] == '1');
      if (ink && bit / 8 < cell.size()) cell[bit / 8] |= static_cast<std::uint8_t>(0x80 >> (bit % 8));
    }
  }
  cells_.push_back(std::move(cell));
  return *this;
}

NftrBuilder& NftrBuilder::RawCell(std::vector<std::uint8_t> bytes) {
  bytes.resize(static_cast<std::size_t>(glyphByteSize_), 0);
  cells_.push_back(std::move(bytes));
  return *this;
}

NftrBuilder& NftrBuilder::GlyphSectionSize(std::int32_t size) {
  sectionSize_ = size;
  return *this;
}

NftrBuilder& NftrBuilder::ClassicReadsAll() {
  classicReadsAll_ = true;
  return *this;
}

NftrBuilder& NftrBuilder::MapDirect(std::uint16_t firstCode, std::uint16_t lastCode, std::uint16_t firstGlyph) {
  maps_.push_back({0, firstCode, lastCode, firstGlyph, {}});
  return *this;
}

NftrBuilder& NftrBuilder::MapTable(std::uint16_t firstCode, std::uint16_t lastCode, std::vector<std::uint16_t> glyphs) {
  if (glyphs.empty()) throw std::invalid_argument("a table map needs at least one glyph");
  const std::uint16_t first = glyphs.front();
  glyphs.erase(glyphs.begin());
  maps_.push_back({1, firstCode, lastCode, first, std::move(glyphs)});
  return *this;
}

NftrBuilder& NftrBuilder::MapScan(std::vector<std::pair<std::uint16_t, std::uint16_t>> codeGlyphPairs) {
  std::vector<std::uint16_t> data;
  std::uint16_t lo = 0xFFFF, hi = 0;
  for (const auto& [code, glyph] : codeGlyphPairs) {
    data.push_back(code);
    data.push_back(glyph);
    lo = std::min(lo, code);
    hi = std::max(hi, code);
  }
  maps_.push_back({2, lo, hi, static_cast<std::uint16_t>(codeGlyphPairs.size()), std::move(data)});
  return *this;
}

NftrBuilder& NftrBuilder::MapRaw(std::int16_t mapType, std::uint16_t firstCode, std::uint16_t lastCode,
                                 std::uint16_t firstValue, std::vector<std::uint16_t> data) {
  maps_.push_back({mapType, firstCode, lastCode, firstValue, std::move(data)});
  return *this;
}

NftrBuilder& NftrBuilder::Widths(std::int16_t firstIndex, std::vector<std::array<std::uint8_t, 3>> entries) {
  widthFirst_ = firstIndex;
  widths_ = std::move(entries);
  widthsSet_ = true;
  return *this;
}

NftrBuilder& NftrBuilder::MoreWidths(std::int16_t firstIndex, std::vector<std::array<std::uint8_t, 3>> entries) {
  moreWidths_.emplace_back(firstIndex, std::move(entries));
  return *this;
}

NftrBuilder& NftrBuilder::NoWidths() {
  noWidths_ = true;
  return *this;
}

std::vector<std::uint8_t> NftrBuilder::Build() const { return Write(nullptr); }

NftrBuilder::Layout NftrBuilder::LayoutOf() const {
  Layout layout;
  Write(&layout);
  return layout;
}

void NftrBuilder::WriteTo(const std::string& path) const {
  const auto bytes = Build();
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<std::uint8_t> NftrBuilder::Write(Layout* layout) const {
  std::vector<std::uint8_t> out;
  // File header; the size and section count are patched at the end.
  AppendTag(out, tag_);
  Append16(out, 0xFEFF);
  Append16(out, version_);
  Append32(out, 0);
  Append16(out, 16);
  Append16(out, 0);

  // Font information, 0x1C bytes, or 0x20 with four more at the end.
  const std::size_t finf = out.size();
  // Tags are four-character codes stored as little-endian 32-bit values: "FINF" reads
  // "FNIF" in the file, as "CGLP", "CWDH" and "CMAP" read "PLGC", "HDWC" and "PAMC".
  AppendTag(out, "FNIF");
  Append32(out, longInformation_ ? 0x20 : 0x1C);
  out.push_back(0);                                         // font type
  out.push_back(static_cast<std::uint8_t>(lineFeed_ >= 0 ? lineFeed_ : height_ + 1));  // line feed
  Append16(out, 0);                                         // glyph for unknown characters
  if (defaultWidthsSet_) {
    out.insert(out.end(), defaultWidths_.begin(), defaultWidths_.end());
  } else {
    out.push_back(0);                                       // default left
    out.push_back(static_cast<std::uint8_t>(width_));       // default glyph width
    out.push_back(static_cast<std::uint8_t>(width_ + 1));   // default advance
  }
  out.push_back(encoding_);                                 // encoding, 1 is UTF-16
  Append32(out, 0);                                         // glyph section offset, patched
  Append32(out, 0);                                         // width section offset, patched
  Append32(out, 0);                                         // first map offset, patched
  if (longInformation_) {
    out.insert(out.end(), longFields_.begin(), longFields_.end());
    out.push_back(0);
  }

  // Glyph section.
  const std::size_t glyphSection = out.size();
  const std::size_t g = static_cast<std::size_t>(glyphByteSize_);
  AppendTag(out, "PLGC");
  Append32(out, 0);
  out.push_back(static_cast<std::uint8_t>(width_));
  out.push_back(static_cast<std::uint8_t>(height_));
  Append16(out, static_cast<std::uint32_t>(glyphByteSize_));
  out.push_back(static_cast<std::uint8_t>(height_));  // baseline
  out.push_back(static_cast<std::uint8_t>(width_));   // widest glyph
  out.push_back(static_cast<std::uint8_t>(bpp_));
  out.push_back(0);  // orientation
  for (const auto& cell : cells_) out.insert(out.end(), cell.begin(), cell.end());
  std::int32_t sectionSize = static_cast<std::int32_t>(16 + cells_.size() * g);
  if (classicReadsAll_) sectionSize = static_cast<std::int32_t>(18 + cells_.size() * g);
  if (sectionSize_ >= 0) sectionSize = sectionSize_;
  Put32(out, glyphSection + 4, static_cast<std::uint32_t>(sectionSize));
  // A section size that claims the classic reader's two extra bytes needs them in the file.
  if (classicReadsAll_) {
    out.push_back(0);
    out.push_back(0);
  }
  PadTo4(out);

  // Width section.
  const std::size_t widthSection = out.size();
  std::vector<std::array<std::uint8_t, 3>> widths = widths_;
  if (!widthsSet_) {
    widths.assign(cells_.size(), {0, static_cast<std::uint8_t>(width_), static_cast<std::uint8_t>(width_ + 1)});
  }
  AppendTag(out, "HDWC");
  Append32(out, 0);
  Append16(out, static_cast<std::uint16_t>(widthFirst_));
  Append16(out, static_cast<std::uint16_t>(widthFirst_ + static_cast<int>(widths.size()) - 1));
  Append32(out, 0);
  for (const auto& entry : widths) out.insert(out.end(), entry.begin(), entry.end());
  PadTo4(out);
  Put32(out, widthSection + 4, static_cast<std::uint32_t>(out.size() - widthSection));
  std::vector<std::size_t> moreWidthSections;
  std::size_t previousWidthSection = widthSection;
  if (widthsSet_) {
    for (const auto& [first, entries] : moreWidths_) {
      const std::size_t at = out.size();
      moreWidthSections.push_back(at);
      AppendTag(out, "HDWC");
      Append32(out, 0);
      Append16(out, static_cast<std::uint16_t>(first));
      Append16(out, static_cast<std::uint16_t>(first + static_cast<int>(entries.size()) - 1));
      Append32(out, 0);
      for (const auto& entry : entries) out.insert(out.end(), entry.begin(), entry.end());
      PadTo4(out);
      Put32(out, at + 4, static_cast<std::uint32_t>(out.size() - at));
      Put32(out, previousWidthSection + 12, static_cast<std::uint32_t>(at + 8));
      previousWidthSection = at;
    }
  }

  // Map chain: each block's next offset points at the following block.
  std::vector<std::size_t> blocks;
  for (const auto& map : maps_) {
    const std::size_t at = out.size();
    blocks.push_back(at);
    AppendTag(out, "PAMC");
    Append32(out, 0);
    Append16(out, map.firstCode);
    Append16(out, map.lastCode);
    Append16(out, static_cast<std::uint16_t>(map.type));
    Append16(out, 0);
    Append32(out, 0);
    Append16(out, map.firstValue);
    for (auto value : map.data) Append16(out, value);
    PadTo4(out);
    Put32(out, at + 4, static_cast<std::uint32_t>(out.size() - at));
  }
  for (std::size_t i = 0; i + 1 < blocks.size(); ++i) Put32(out, blocks[i] + 16, static_cast<std::uint32_t>(blocks[i + 1] + 8));

  Put32(out, finf + 16, static_cast<std::uint32_t>(glyphSection + 8));
  Put32(out, finf + 20, noWidths_ ? 0u : static_cast<std::uint32_t>(widthSection + 8));
  Put32(out, finf + 24, blocks.empty() ? 0u : static_cast<std::uint32_t>(blocks.front() + 8));
  Put32(out, 8, static_cast<std::uint32_t>(out.size()));
  // The header counts every section in the file: font information, glyphs, each width
  // section (one is always written, even when no offset leads to it) and each map block.
  Put16(out, 14, static_cast<std::uint32_t>(3 + moreWidthSections.size() + blocks.size()));

  if (layout) {
    layout->glyphSection = glyphSection;
    layout->widthSection = widthSection;
    layout->mapBlocks = blocks;
    layout->fileSize = out.size();
    layout->fontInformation = finf;
    layout->moreWidthSections = moreWidthSections;
  }
  return out;
}

}  // namespace vireon::testing
