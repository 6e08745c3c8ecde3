#include "recognition/exact/exact_index_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace vireon::exact {
namespace {

// Layout, little-endian as the machine that wrote it (files are per machine, in its
// cache): an 8-byte magic, then the fields of FileHeader, then SectionCount entries of
// SectionEntry, then the sections.
constexpr std::array<char, 8> kMagic = {'V', 'I', 'R', 'E', 'O', 'N', 'X', 'I'};
constexpr std::size_t kAlignment = 8;

struct FileHeader {
  std::array<char, 8> magic;
  std::uint32_t version;
  std::uint32_t sectionCount;
  std::uint64_t fontHash;
  std::uint64_t fontSize;
  std::uint64_t fileSize;
  std::uint64_t checksum;  // XXH3-64 of every byte after the header
};

struct SectionEntry {
  std::uint32_t id;
  std::uint32_t elementSize;
  std::uint64_t offset;
  std::uint64_t count;
};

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

static_assert(std::is_trivially_copyable_v<FileHeader> && std::is_trivially_copyable_v<FontScalars> &&
              std::is_trivially_copyable_v<GlyphRecord> && sizeof(FileHeader) % kAlignment == 0 &&
              sizeof(SectionEntry) % kAlignment == 0);

std::size_t Aligned(std::size_t size) { return (size + kAlignment - 1) / kAlignment * kAlignment; }

class Writer {
 public:
  Writer() { bytes_.resize(sizeof(FileHeader) + kSectionCount * sizeof(SectionEntry)); }

  template <typename T>
  void Add(Section id, std::span<const T> elements) {
    // Every byte written must be a value: padding would carry stale memory into the file.
    static_assert(std::is_trivially_copyable_v<T> && std::has_unique_object_representations_v<T>);
    const std::size_t offset = Aligned(bytes_.size());
    bytes_.resize(offset + elements.size_bytes());
    if (!elements.empty()) std::memcpy(bytes_.data() + offset, elements.data(), elements.size_bytes());
    const SectionEntry entry{id, sizeof(T), offset, elements.size()};
    std::memcpy(bytes_.data() + sizeof(FileHeader) + id * sizeof(SectionEntry), &entry, sizeof entry);
  }

  std::vector<std::uint8_t> Finish(const FontFingerprint& font) {
    bytes_.resize(Aligned(bytes_.size()));
    FileHeader header{kMagic, kExactIndexFileVersion, kSectionCount, font.hash, font.size, bytes_.size(), 0};
    header.checksum = XXH3_64bits(bytes_.data() + sizeof(FileHeader), bytes_.size() - sizeof(FileHeader));
    std::memcpy(bytes_.data(), &header, sizeof header);
    return std::move(bytes_);
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

// The sections of a file whose header and table have been checked.
class Reader {
 public:
  Reader(std::span<const std::uint8_t> file, std::array<SectionEntry, kSectionCount> entries) : file_(file), entries_(entries) {}

  template <typename T>
  std::span<const T> Get(Section id) const {
    const SectionEntry& entry = entries_[id];
    return {reinterpret_cast<const T*>(file_.data() + entry.offset), static_cast<std::size_t>(entry.count)};
  }

 private:
  std::span<const std::uint8_t> file_;
  std::array<SectionEntry, kSectionCount> entries_;
};

constexpr std::array<std::uint32_t, kSectionCount> kElementSizes = {
    sizeof(FontScalars), sizeof(GlyphRecord), sizeof(std::uint16_t), sizeof(std::uint8_t), sizeof(MappingRecord),
    sizeof(ExactIndexTables::ClassRecord), sizeof(ColumnMask), sizeof(std::uint32_t), sizeof(GlyphShape), sizeof(std::int32_t),
    sizeof(GlyphShape), sizeof(std::uint32_t), sizeof(std::int32_t), sizeof(ColumnMask), sizeof(std::int32_t),
    sizeof(std::int32_t), sizeof(std::uint64_t), sizeof(std::uint32_t), sizeof(ExactIndexTables::EndingChild)};

Result<ExactFontIndex> Refuse(const std::string& reason) { return Result<ExactFontIndex>::Failure("prepared index: " + reason); }

// What the decoder can give: the file holds a signed byte for the left edge and unsigned
// bytes for the widths, so that layout arithmetic over them never overflows.
bool PlausibleMetrics(const GlyphMetrics& metrics) {
  return metrics.left >= -128 && metrics.left <= 255 && metrics.glyphWidth >= 0 && metrics.glyphWidth <= 255 &&
         metrics.advance >= -128 && metrics.advance <= 255;
}

Result<DecodedFont> RestoreFont(const Reader& reader, const std::shared_ptr<const void>& owner, const std::string& name) {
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
  Writer writer;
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
  return writer.Finish(fingerprint);
}

Result<ExactFontIndex> ReadExactIndexFile(std::shared_ptr<const void> owner, std::span<const std::uint8_t> file,
                                          const FontFingerprint& fingerprint, const std::string& name) {
  const std::size_t tableEnd = sizeof(FileHeader) + kSectionCount * sizeof(SectionEntry);
  if (file.size() < tableEnd) return Refuse("the file is " + std::to_string(file.size()) + " bytes long, shorter than its header");
  // The mapping is page-aligned, so every 8-aligned offset in it is aligned for the tables.
  if (reinterpret_cast<std::uintptr_t>(file.data()) % kAlignment != 0) return Refuse("the bytes are not aligned");
  FileHeader header;
  std::memcpy(&header, file.data(), sizeof header);
  if (header.magic != kMagic) return Refuse("not a prepared index");
  if (header.version != kExactIndexFileVersion) return Refuse("layout version " + std::to_string(header.version) + ", not " + std::to_string(kExactIndexFileVersion));
  if (header.sectionCount != kSectionCount) return Refuse("a section count of " + std::to_string(header.sectionCount));
  if (FontFingerprint{header.fontHash, header.fontSize} != fingerprint) return Refuse("made from another font");
  if (header.fileSize != file.size()) return Refuse("the file is " + std::to_string(file.size()) + " bytes long, not " + std::to_string(header.fileSize));
  if (XXH3_64bits(file.data() + sizeof(FileHeader), file.size() - sizeof(FileHeader)) != header.checksum) return Refuse("the checksum does not match");

  std::array<SectionEntry, kSectionCount> entries;
  std::memcpy(entries.data(), file.data() + sizeof(FileHeader), sizeof entries);
  for (std::uint32_t id = 0; id < kSectionCount; ++id) {
    const SectionEntry& entry = entries[id];
    if (entry.id != id || entry.elementSize != kElementSizes[id]) return Refuse("section " + std::to_string(id) + " is not what it should be");
    if (entry.offset % kAlignment != 0 || entry.offset < tableEnd || entry.offset > file.size() ||
        entry.count > (file.size() - entry.offset) / entry.elementSize) {
      return Refuse("section " + std::to_string(id) + " lies outside the file");
    }
  }
  const Reader reader(file, entries);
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
