#include "recognition/exact/exact_index_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

#include "platform/section_file.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace vireon::exact {
namespace {

constexpr std::array<char, 8> kMagic = {'V', 'I', 'R', 'E', 'O', 'N', 'X', 'I'};

// The decoded font's single values. Optional bytes carry a presence flag each.
struct FontScalars {
  std::uint32_t glyphCount;
  std::uint32_t fontInformationSize;
  std::uint16_t version;
  std::uint16_t alternateGlyph;
  std::uint8_t fontType;
  std::uint8_t lineFeed;
  std::uint8_t encodingByte;
  std::uint8_t encoding;
  std::array<std::uint8_t, 4> extraValues;   // height, width, ascent, extra
  std::array<std::uint8_t, 4> extraPresent;
  GlyphMetrics defaultMetrics;
  std::int32_t cellWidth;
  std::int32_t cellHeight;
  std::int32_t cellSize;
  std::int32_t baseline;
  std::int32_t maxWidth;
  std::int32_t bitsPerPixel;
  std::uint32_t orientation;
};

struct GlyphRecord {
  GlyphMetrics metrics;
  std::uint32_t hasWidthEntry;
  std::uint32_t codesStart;
  std::uint32_t codeCount;
};

struct MappingRecord {
  std::uint32_t code;
  std::uint32_t glyph;
};

enum Section : std::uint32_t {
  kScalars, kGlyphs, kCodes, kCellPixels, kMappings,
  kClasses, kClassColumns, kClassMembers, kShapes, kTopRows, kLayouts, kLayoutStarts,
  kParents, kColumns, kTerminals, kFirstChildren, kEdgeSlots, kEndingStarts, kEndingChildren,
  kSectionCount
};

constexpr std::array<std::uint32_t, kSectionCount> kElementSizes = {
    sizeof(FontScalars), sizeof(GlyphRecord), sizeof(std::uint16_t), sizeof(std::uint8_t), sizeof(MappingRecord),
    sizeof(ExactIndexTables::ClassRecord), sizeof(ColumnMask), sizeof(std::uint32_t), sizeof(GlyphShape), sizeof(std::int32_t),
    sizeof(GlyphShape), sizeof(std::uint32_t), sizeof(std::int32_t), sizeof(ColumnMask), sizeof(std::int32_t),
    sizeof(std::int32_t), sizeof(std::uint64_t), sizeof(std::uint32_t), sizeof(ExactIndexTables::EndingChild)};

const SectionFileKind kKind{kMagic, kExactIndexFileVersion, kElementSizes, "prepared index"};

Result<ExactFontIndex> Refuse(const std::string& reason) { return Result<ExactFontIndex>::Failure("prepared index: " + reason); }

// What the decoder can give: the file holds a signed byte for the left edge and unsigned
// bytes for the widths, so that layout arithmetic over them never overflows.
bool PlausibleMetrics(const GlyphMetrics& metrics) {
  return metrics.left >= -128 && metrics.left <= 255 && metrics.glyphWidth >= 0 && metrics.glyphWidth <= 255 &&
         metrics.advance >= -128 && metrics.advance <= 255;
}

Result<DecodedFont> RestoreFont(const SectionFile& reader, const std::shared_ptr<const void>& owner, const std::string& name) {
  using Restored = Result<DecodedFont>;
  const auto scalarsSpan = reader.Get<FontScalars>(kScalars);
  if (scalarsSpan.size() != 1) return Restored::Failure("no font values");
  FontScalars scalars;
  std::memcpy(&scalars, scalarsSpan.data(), sizeof scalars);
  const auto glyphs = reader.Get<GlyphRecord>(kGlyphs);
  const auto codes = reader.Get<std::uint16_t>(kCodes);
  const auto pixels = reader.Get<std::uint8_t>(kCellPixels);
  const auto mappings = reader.Get<MappingRecord>(kMappings);
  if (scalars.cellWidth <= 0 || scalars.cellHeight <= 0 || scalars.cellWidth > 255 || scalars.cellHeight > 255) {
    return Restored::Failure("impossible glyph cells");
  }
  if (scalars.bitsPerPixel != 1 && scalars.bitsPerPixel != 2 && scalars.bitsPerPixel != 4) return Restored::Failure("impossible bits per pixel");
  const std::size_t pixelCount =
      std::size_t{scalars.glyphCount} * static_cast<std::size_t>(scalars.cellWidth) * static_cast<std::size_t>(scalars.cellHeight);
  if (glyphs.size() != scalars.glyphCount || scalars.alternateGlyph >= glyphs.size() ||
      pixels.size() != PackedCellBytes(pixelCount, scalars.bitsPerPixel)) {
    return Restored::Failure("glyph tables of the wrong length");
  }
  if (scalars.encoding > static_cast<std::uint8_t>(FontEncoding::Windows1252)) return Restored::Failure("an unknown encoding");
  if (!PlausibleMetrics(scalars.defaultMetrics) || scalars.cellSize < 1 || scalars.cellSize > 0xFFFF || scalars.baseline < -128 ||
      scalars.baseline > 255 || scalars.maxWidth < 0 || scalars.maxWidth > 255 || scalars.orientation > 255) {
    return Restored::Failure("font values no font file can hold");
  }

  DecodedFont font;
  font.name = name;
  font.version = scalars.version;
  font.fontInformationSize = scalars.fontInformationSize;
  font.fontType = scalars.fontType;
  font.lineFeed = scalars.lineFeed;
  font.alternateGlyph = scalars.alternateGlyph;
  font.defaultMetrics = scalars.defaultMetrics;
  font.encodingByte = scalars.encodingByte;
  font.encoding = static_cast<FontEncoding>(scalars.encoding);
  std::optional<std::uint8_t>* extras[] = {&font.height, &font.width, &font.ascent, &font.extra};
  for (std::size_t i = 0; i < 4; ++i) {
    if (scalars.extraPresent[i]) *extras[i] = scalars.extraValues[i];
  }
  font.cellWidth = scalars.cellWidth;
  font.cellHeight = scalars.cellHeight;
  font.cellSize = scalars.cellSize;
  font.baseline = scalars.baseline;
  font.maxWidth = scalars.maxWidth;
  font.bitsPerPixel = scalars.bitsPerPixel;
  font.orientation = static_cast<std::uint8_t>(scalars.orientation);
  font.glyphs.resize(glyphs.size());
  for (std::size_t g = 0; g < glyphs.size(); ++g) {
    const GlyphRecord& record = glyphs[g];
    if (record.codesStart > codes.size() || record.codeCount > codes.size() - record.codesStart) return Restored::Failure("codes outside their table");
    if (!PlausibleMetrics(record.metrics)) return Restored::Failure("glyph metrics no font file can hold");
    DecodedGlyph& glyph = font.glyphs[g];
    glyph.metrics = record.metrics;
    glyph.hasWidthEntry = record.hasWidthEntry != 0;
    glyph.codesStart = record.codesStart;
    glyph.codeCount = record.codeCount;
  }
  // The codes are viewed where they lie, as the index's tables are.
  font.codes = GlyphCodeTable(owner, codes);
  // Packing leaves the bits past the last pixel clear; a file with them set was not written
  // by WriteExactIndexFile. Every other packed value is one the font's bits per pixel hold.
  const std::size_t usedBits = pixelCount * static_cast<std::size_t>(scalars.bitsPerPixel) % 8;
  if (usedBits != 0 && (pixels.back() >> usedBits) != 0) return Restored::Failure("pixel bits past the last pixel");
  // The pixels are widened only when something looks at them: an exact reading reads the
  // index's tables, not the cells, so a warm run neither reads nor holds them.
  font.cellPixels = CellPixels::Packed(owner, pixels, scalars.bitsPerPixel, pixelCount);
  font.mappings.reserve(mappings.size());
  for (const MappingRecord& mapping : mappings) {
    if (mapping.glyph >= glyphs.size() || mapping.code > 0xFFFF) return Restored::Failure("a mapping to no glyph");
    font.mappings.push_back({static_cast<std::uint16_t>(mapping.code), mapping.glyph});
  }
  return font;
}

}  // namespace

FontFingerprint FingerprintOf(std::span<const std::uint8_t> fontBytes) { return {XXH3_64bits(fontBytes.data(), fontBytes.size()), fontBytes.size()}; }

std::vector<std::uint8_t> WriteExactIndexFile(const ExactFontIndex& index, const FontFingerprint& fingerprint) {
  const DecodedFont& font = index.Font();
  FontScalars scalars{};
  scalars.glyphCount = static_cast<std::uint32_t>(font.glyphs.size());
  scalars.fontInformationSize = font.fontInformationSize;
  scalars.version = font.version;
  scalars.alternateGlyph = font.alternateGlyph;
  scalars.fontType = font.fontType;
  scalars.lineFeed = font.lineFeed;
  scalars.encodingByte = font.encodingByte;
  scalars.encoding = static_cast<std::uint8_t>(font.encoding);
  const std::optional<std::uint8_t>* extras[] = {&font.height, &font.width, &font.ascent, &font.extra};
  for (std::size_t i = 0; i < 4; ++i) {
    scalars.extraPresent[i] = extras[i]->has_value() ? 1 : 0;
    scalars.extraValues[i] = extras[i]->value_or(0);
  }
  scalars.defaultMetrics = font.defaultMetrics;
  scalars.cellWidth = font.cellWidth;
  scalars.cellHeight = font.cellHeight;
  scalars.cellSize = font.cellSize;
  scalars.baseline = font.baseline;
  scalars.maxWidth = font.maxWidth;
  scalars.bitsPerPixel = font.bitsPerPixel;
  scalars.orientation = font.orientation;

  std::vector<GlyphRecord> glyphs;
  std::vector<std::uint16_t> codes;
  glyphs.reserve(font.glyphs.size());
  for (std::size_t g = 0; g < font.glyphs.size(); ++g) {
    const DecodedGlyph& glyph = font.glyphs[g];
    const std::span<const std::uint16_t> glyphCodes = font.CodesOf(g);
    glyphs.push_back({glyph.metrics, glyph.hasWidthEntry ? 1u : 0u, static_cast<std::uint32_t>(codes.size()), static_cast<std::uint32_t>(glyphCodes.size())});
    codes.insert(codes.end(), glyphCodes.begin(), glyphCodes.end());
  }
  std::vector<MappingRecord> mappings;
  mappings.reserve(font.mappings.size());
  for (const CodeMapping& mapping : font.mappings) mappings.push_back({mapping.code, mapping.glyph});

  const ExactIndexTables& t = index.Tables();
  SectionFileWriter writer(kSectionCount);
  writer.Add(kScalars, std::span<const FontScalars>(&scalars, 1));
  writer.Add(kGlyphs, std::span<const GlyphRecord>(glyphs));
  writer.Add(kCodes, std::span<const std::uint16_t>(codes));
  const std::vector<std::uint8_t> packedPixels = PackCellPixels(font.cellPixels.View(), font.bitsPerPixel);
  writer.Add(kCellPixels, std::span<const std::uint8_t>(packedPixels));
  writer.Add(kMappings, std::span<const MappingRecord>(mappings));
  writer.Add(kClasses, t.classes);
  writer.Add(kClassColumns, t.classColumns);
  writer.Add(kClassMembers, t.classMembers);
  writer.Add(kShapes, t.shapes);
  writer.Add(kTopRows, t.topRows);
  writer.Add(kLayouts, t.layouts);
  writer.Add(kLayoutStarts, t.layoutStarts);
  writer.Add(kParents, t.parents);
  writer.Add(kColumns, t.columns);
  writer.Add(kTerminals, t.terminals);
  writer.Add(kFirstChildren, t.firstChildren);
  writer.Add(kEdgeSlots, t.edgeSlots);
  writer.Add(kEndingStarts, t.endingStarts);
  writer.Add(kEndingChildren, t.endingChildren);
  return writer.Finish(kKind, {fingerprint.hash, fingerprint.size});
}

Result<ExactFontIndex> ReadExactIndexFile(std::shared_ptr<const void> owner, std::span<const std::uint8_t> file,
                                          const FontFingerprint& fingerprint, const std::string& name) {
  const Result<SectionFile> opened = SectionFile::Open(file, kKind, {fingerprint.hash, fingerprint.size});
  if (!opened) return Refuse(opened.error());
  const SectionFile& reader = opened.value();
  Result<DecodedFont> font = RestoreFont(reader, owner, name);
  if (!font) return Refuse(font.error());
  ExactIndexTables tables{reader.Get<ExactIndexTables::ClassRecord>(kClasses), reader.Get<ColumnMask>(kClassColumns),
                          reader.Get<std::uint32_t>(kClassMembers), reader.Get<GlyphShape>(kShapes),
                          reader.Get<std::int32_t>(kTopRows), reader.Get<GlyphShape>(kLayouts),
                          reader.Get<std::uint32_t>(kLayoutStarts), reader.Get<std::int32_t>(kParents),
                          reader.Get<ColumnMask>(kColumns), reader.Get<std::int32_t>(kTerminals),
                          reader.Get<std::int32_t>(kFirstChildren), reader.Get<std::uint64_t>(kEdgeSlots),
                          reader.Get<std::uint32_t>(kEndingStarts), reader.Get<ExactIndexTables::EndingChild>(kEndingChildren)};
  return ExactFontIndex::FromTables(std::move(font).value(), tables, std::move(owner));
}

}  // namespace vireon::exact
