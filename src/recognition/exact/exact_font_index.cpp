#include "recognition/exact/exact_font_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace vireon::exact {
namespace {

static_assert(std::endian::native == std::endian::little, "pixel bytes are read eight at a time, lowest address first");

constexpr std::uint32_t kFreeSlot = 0;
// The root is no one's child, so a slot naming node 0 with tag 0 is free.
constexpr std::uint64_t kFreeEdgeSlot = 0;

std::uint64_t Mix(std::uint64_t hash) {
  hash ^= hash >> 29;
  hash *= 0xBF58476D1CE4E5B9ull;
  return hash ^ (hash >> 32);
}

std::uint64_t EdgeHash(int node, ColumnMask column) {
  return Mix(column * 0x9E3779B97F4A7C15ull ^ (static_cast<std::uint64_t>(node) + 0x632BE59BD9B4E019ull));
}

std::uint64_t InkHash(std::span<const ColumnMask> columns) {
  std::uint64_t hash = columns.size();
  for (ColumnMask column : columns) hash = Mix(hash ^ column) + 0x9E3779B97F4A7C15ull;
  return hash;
}

// An edge slot holds the child node in its low half and the high half of the edge's hash
// in its high half, so that most probes settle without reading the node arrays.
std::uint64_t SlotOf(std::uint64_t hash, std::uint32_t child) { return (hash & 0xFFFFFFFF00000000ull) | child; }
std::uint32_t ChildIn(std::uint64_t slot) { return static_cast<std::uint32_t>(slot); }
bool SameTag(std::uint64_t slot, std::uint64_t hash) { return ((slot ^ hash) >> 32) == 0; }

// A power of two with room for `count` entries at a load of at most three quarters.
std::size_t SlotsFor(std::size_t count) { return std::bit_ceil(std::max<std::size_t>(count + count / 3 + 1, 2)); }

// High bit of each byte of `bytes` that is not zero.
std::uint64_t NonZeroBytes(std::uint64_t bytes) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  return (bytes | ((bytes & kLow7) + kLow7)) & ~kLow7;
}

// The glyph's pixel columns as masks, with its ink count and top ink row. Pixels are
// tested eight at a time: most of a cell is blank.
struct GlyphInk {
  int count = 0;
  int topRow = 0;
};
GlyphInk ReadColumns(const DecodedFont& font, std::uint32_t glyph, std::vector<ColumnMask>& columns) {
  std::fill(columns.begin(), columns.end(), 0);
  GlyphInk ink{0, font.cellHeight};
  const std::uint8_t* pixel = font.glyphs[glyph].pixels.data();
  const auto width = static_cast<std::size_t>(font.cellWidth);
  for (int y = 0; y < font.cellHeight; ++y, pixel += width) {
    const ColumnMask bit = ColumnMask{1} << y;
    int rowInk = 0;
    std::size_t x = 0;
    for (; x + 8 <= width; x += 8) {
      std::uint64_t bytes;
      std::memcpy(&bytes, pixel + x, sizeof bytes);
      for (std::uint64_t set = NonZeroBytes(bytes); set != 0; set &= set - 1) {
        // Little-endian: the byte at the lowest address is the lowest byte.
        columns[x + static_cast<std::size_t>(std::countr_zero(set)) / 8] |= bit;
        ++rowInk;
      }
    }
    for (; x < width; ++x) {
      if (pixel[x] == 0) continue;
      columns[x] |= bit;
      ++rowInk;
    }
    if (rowInk != 0 && ink.count == 0) ink.topRow = y;
    ink.count += rowInk;
  }
  return ink;
}

}  // namespace

Result<ExactFontIndex> ExactFontIndex::Build(DecodedFont font) {
  if (font.cellHeight > kMaxCellHeight) {
    return Result<ExactFontIndex>::Failure("Exact reading handles glyph cells up to " + std::to_string(kMaxCellHeight) +
                                           " rows; " + font.name + " has " + std::to_string(font.cellHeight));
  }
  ExactFontIndex index;
  index.font_ = std::move(font);
  index.GroupGlyphs();
  std::size_t columnCount = 0;
  for (const GlyphClass& glyphClass : index.classes_) columnCount += glyphClass.columns.size();
  index.parents_.reserve(columnCount + 1);
  index.columns_.reserve(columnCount + 1);
  index.terminals_.reserve(columnCount + 1);
  index.firstChildren_.reserve(columnCount + 1);
  index.parents_.push_back(-1);
  index.columns_.push_back(0);
  index.terminals_.push_back(-1);
  index.firstChildren_.push_back(-1);
  // A node's children beyond its first number one less than the leaves below it, so
  // the table never holds more edges than there are classes.
  index.edgeSlots_.assign(SlotsFor(index.classes_.size()), kFreeEdgeSlot);
  for (int id = 0; id < static_cast<int>(index.classes_.size()); ++id) index.Insert(id);
  index.CollectLayouts();
  index.CollectEndingChildren();
  index.spaceGlyph_ = index.font_.GlyphForCode(u' ');
  return index;
}

// Classes by their ink columns through an open-addressing table of class numbers.
void ExactFontIndex::GroupGlyphs() {
  const DecodedFont& f = font_;
  shapes_.resize(f.glyphs.size());
  const std::size_t slotCount = SlotsFor(f.glyphs.size());
  std::vector<std::uint32_t> slots(slotCount, kFreeSlot);  // class number + 1
  std::vector<std::uint64_t> classHashes;
  // At most one class per glyph: reserving that many spares moving the classes as they
  // grow, for a few bytes per glyph.
  classes_.reserve(f.glyphs.size());
  classHashes.reserve(f.glyphs.size());
  std::uint64_t topRowsSeen = 0;
  std::vector<ColumnMask> columns(static_cast<std::size_t>(f.cellWidth));
  for (std::uint32_t g = 0; g < f.glyphs.size(); ++g) {
    GlyphShape& shape = shapes_[g];
    shape.metrics = f.glyphs[g].metrics;
    const GlyphInk ink = ReadColumns(f, g, columns);
    if (ink.count == 0) continue;
    const auto first = std::find_if(columns.begin(), columns.end(), [](ColumnMask c) { return c != 0; });
    const auto last = std::find_if(columns.rbegin(), columns.rend(), [](ColumnMask c) { return c != 0; }).base();
    const std::span<const ColumnMask> inkColumns(first, last);
    shape.firstInkColumn = static_cast<int>(first - columns.begin());
    const std::uint64_t hash = InkHash(inkColumns);
    std::size_t slot = hash & (slotCount - 1);
    for (; slots[slot] != kFreeSlot; slot = (slot + 1) & (slotCount - 1)) {
      const std::uint32_t held = slots[slot] - 1;
      if (classHashes[held] == hash && std::ranges::equal(classes_[held].columns, inkColumns)) break;
    }
    if (slots[slot] == kFreeSlot) {
      slots[slot] = static_cast<std::uint32_t>(classes_.size()) + 1;
      classHashes.push_back(hash);
      GlyphClass& added = classes_.emplace_back();
      added.columns.assign(inkColumns.begin(), inkColumns.end());
      added.inkCount = ink.count;
      added.topRow = ink.topRow;
      topRowsSeen |= std::uint64_t{1} << ink.topRow;
    }
    shape.classId = static_cast<int>(slots[slot] - 1);
    classes_[static_cast<std::size_t>(shape.classId)].members.push_back(g);
  }
  for (int row = 0; row < kMaxCellHeight; ++row) {
    if (topRowsSeen >> row & 1) topRows_.push_back(row);
  }
}

int ExactFontIndex::Child(int node, ColumnMask column) const {
  const int first = firstChildren_[static_cast<std::size_t>(node)];
  if (first < 0) return -1;
  if (columns_[static_cast<std::size_t>(first)] == column) return first;
  const std::uint64_t hash = EdgeHash(node, column);
  const std::size_t mask = edgeSlots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const std::uint64_t slot = edgeSlots_[at];
    if (slot == kFreeEdgeSlot) return -1;
    const std::uint32_t child = ChildIn(slot);
    if (SameTag(slot, hash) && parents_[child] == node && columns_[child] == column) return static_cast<int>(child);
  }
}

int ExactFontIndex::AddChild(int node, ColumnMask column) {
  const int child = static_cast<int>(parents_.size());
  parents_.push_back(node);
  columns_.push_back(column);
  terminals_.push_back(-1);
  firstChildren_.push_back(-1);
  int& first = firstChildren_[static_cast<std::size_t>(node)];
  if (first < 0) {
    first = child;
    return child;
  }
  const std::uint64_t hash = EdgeHash(node, column);
  const std::size_t mask = edgeSlots_.size() - 1;
  std::size_t at = hash & mask;
  while (edgeSlots_[at] != kFreeEdgeSlot) at = (at + 1) & mask;
  edgeSlots_[at] = SlotOf(hash, static_cast<std::uint32_t>(child));
  return child;
}

void ExactFontIndex::Insert(int classId) {
  int node = kRoot;
  for (ColumnMask column : classes_[static_cast<std::size_t>(classId)].columns) {
    const int child = Child(node, column);
    node = child >= 0 ? child : AddChild(node, column);
  }
  terminals_[static_cast<std::size_t>(node)] = classId;
}

void ExactFontIndex::CollectLayouts() {
  layoutStarts_.reserve(classes_.size() + 1);
  layoutStarts_.push_back(0);
  for (const GlyphClass& glyphClass : classes_) {
    for (std::uint32_t g : glyphClass.members) {
      const GlyphShape& shape = shapes_[g];
      const auto known = std::any_of(layouts_.begin() + layoutStarts_.back(), layouts_.end(), [&](const GlyphShape& other) {
        return other.firstInkColumn == shape.firstInkColumn && other.metrics == shape.metrics;
      });
      if (!known) layouts_.push_back(shape);
    }
    layoutStarts_.push_back(static_cast<std::uint32_t>(layouts_.size()));
  }
}

// Each class ends at its own node; the edge into that node is an ending child of its
// parent. A counting sort by parent keeps class order within each parent.
void ExactFontIndex::CollectEndingChildren() {
  std::vector<int> ends(classes_.size(), -1);
  for (std::size_t node = 0; node < terminals_.size(); ++node) {
    if (terminals_[node] >= 0) ends[static_cast<std::size_t>(terminals_[node])] = static_cast<int>(node);
  }
  endingStarts_.assign(parents_.size() + 1, 0);
  for (int end : ends) ++endingStarts_[static_cast<std::size_t>(parents_[static_cast<std::size_t>(end)]) + 1];
  for (std::size_t node = 1; node < endingStarts_.size(); ++node) endingStarts_[node] += endingStarts_[node - 1];
  std::vector<std::uint32_t> next(endingStarts_.begin(), endingStarts_.end() - 1);
  endingChildren_.resize(classes_.size());
  for (int end : ends) {
    const auto parent = static_cast<std::size_t>(parents_[static_cast<std::size_t>(end)]);
    endingChildren_[next[parent]++] = {columns_[static_cast<std::size_t>(end)], end};
  }
}

std::size_t ExactFontIndex::MemoryBytes() const {
  std::size_t bytes = sizeof(*this) + shapes_.capacity() * sizeof(GlyphShape) + topRows_.capacity() * sizeof(int);
  for (const GlyphClass& glyphClass : classes_) {
    bytes += sizeof(GlyphClass) + glyphClass.columns.capacity() * sizeof(ColumnMask) + glyphClass.members.capacity() * sizeof(std::uint32_t);
  }
  bytes += layouts_.capacity() * sizeof(GlyphShape) + layoutStarts_.capacity() * sizeof(std::uint32_t);
  bytes += (parents_.capacity() + terminals_.capacity() + firstChildren_.capacity()) * sizeof(int) + columns_.capacity() * sizeof(ColumnMask);
  bytes += edgeSlots_.capacity() * sizeof(std::uint64_t) + endingStarts_.capacity() * sizeof(std::uint32_t);
  return bytes + endingChildren_.capacity() * sizeof(std::pair<ColumnMask, int>);
}

}  // namespace vireon::exact
