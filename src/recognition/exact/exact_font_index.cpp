#include "recognition/exact/exact_font_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <type_traits>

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
  const std::uint8_t* pixel = font.GlyphPixels(glyph).data();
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


static_assert(std::is_trivially_copyable_v<GlyphShape> && std::is_trivially_copyable_v<ExactIndexTables::ClassRecord> &&
                  std::is_trivially_copyable_v<ExactIndexTables::EndingChild>,
              "index tables are written and mapped as plain bytes");

// The arrays Build fills; the index's spans point into them.
struct BuiltTables {
  std::vector<ExactIndexTables::ClassRecord> classes;
  std::vector<ColumnMask> classColumns;
  std::vector<std::uint32_t> classMembers;
  std::vector<GlyphShape> shapes;
  std::vector<std::int32_t> topRows;
  std::vector<GlyphShape> layouts;
  std::vector<std::uint32_t> layoutStarts;
  // The trie's nodes, numbered in the order they were made: the edge into each (its
  // parent and column), the class that ends at it and its first child, or -1.
  std::vector<std::int32_t> parents;
  std::vector<ColumnMask> columns;
  std::vector<std::int32_t> terminals;
  std::vector<std::int32_t> firstChildren;
  // The other children: an open-addressing table hashed by parent and column; 0 marks a
  // free slot, as the root is no one's child. Most nodes have one child, so the table
  // stays small.
  std::vector<std::uint64_t> edgeSlots;
  std::vector<std::uint32_t> endingStarts;
  std::vector<ExactIndexTables::EndingChild> endingChildren;

  ExactIndexTables View() const {
    return {classes, classColumns, classMembers, shapes, topRows, layouts, layoutStarts, parents, columns,
            terminals, firstChildren, edgeSlots, endingStarts, endingChildren};
  }
};

int FindChild(std::span<const std::int32_t> firstChildren, std::span<const std::int32_t> parents, std::span<const ColumnMask> columns,
              std::span<const std::uint64_t> edgeSlots, int node, ColumnMask column) {
  const int first = firstChildren[static_cast<std::size_t>(node)];
  if (first < 0) return -1;
  if (columns[static_cast<std::size_t>(first)] == column) return first;
  const std::uint64_t hash = EdgeHash(node, column);
  const std::size_t mask = edgeSlots.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const std::uint64_t slot = edgeSlots[at];
    if (slot == kFreeEdgeSlot) return -1;
    const std::uint32_t child = ChildIn(slot);
    if (SameTag(slot, hash) && parents[child] == node && columns[child] == column) return static_cast<int>(child);
  }
}

class IndexBuilder {
 public:
  IndexBuilder(const DecodedFont& font, BuiltTables& tables) : font_(font), t_(tables) {}

  void Run() {
    GroupGlyphs();
    const std::size_t nodes = t_.classColumns.size() + 1;
    t_.parents.reserve(nodes);
    t_.columns.reserve(nodes);
    t_.terminals.reserve(nodes);
    t_.firstChildren.reserve(nodes);
    t_.parents.push_back(-1);
    t_.columns.push_back(0);
    t_.terminals.push_back(-1);
    t_.firstChildren.push_back(-1);
    // A node's children beyond its first number one less than the leaves below it, so
    // the table never holds more edges than there are classes.
    t_.edgeSlots.assign(SlotsFor(t_.classes.size()), kFreeEdgeSlot);
    for (std::size_t id = 0; id < t_.classes.size(); ++id) Insert(id);
    CollectLayouts();
    CollectEndingChildren();
  }

 private:
  std::span<const ColumnMask> ColumnsOf(std::size_t id) const {
    const auto& record = t_.classes[id];
    return std::span<const ColumnMask>(t_.classColumns).subspan(record.columnsStart, record.columnCount);
  }

  // Classes by their ink columns through an open-addressing table of class numbers.
  // Members are gathered per class first and laid out one class after another at the end.
  void GroupGlyphs() {
    const std::size_t glyphCount = font_.glyphs.size();
    t_.shapes.resize(glyphCount);
    const std::size_t slotCount = SlotsFor(glyphCount);
    std::vector<std::uint32_t> slots(slotCount, kFreeSlot);  // class number + 1
    std::vector<std::uint64_t> classHashes;
    // At most one class per glyph: reserving that many spares moving the classes as they
    // grow, for a few bytes per glyph.
    t_.classes.reserve(glyphCount);
    classHashes.reserve(glyphCount);
    std::uint64_t topRowsSeen = 0;
    std::vector<ColumnMask> columns(static_cast<std::size_t>(font_.cellWidth));
    for (std::uint32_t g = 0; g < glyphCount; ++g) {
      GlyphShape& shape = t_.shapes[g];
      shape.metrics = font_.glyphs[g].metrics;
      const GlyphInk ink = ReadColumns(font_, g, columns);
      if (ink.count == 0) continue;
      const auto first = std::find_if(columns.begin(), columns.end(), [](ColumnMask c) { return c != 0; });
      const auto last = std::find_if(columns.rbegin(), columns.rend(), [](ColumnMask c) { return c != 0; }).base();
      const std::span<const ColumnMask> inkColumns(first, last);
      shape.firstInkColumn = static_cast<int>(first - columns.begin());
      const std::uint64_t hash = InkHash(inkColumns);
      std::size_t slot = hash & (slotCount - 1);
      for (; slots[slot] != kFreeSlot; slot = (slot + 1) & (slotCount - 1)) {
        const std::uint32_t held = slots[slot] - 1;
        if (classHashes[held] == hash && std::ranges::equal(ColumnsOf(held), inkColumns)) break;
      }
      if (slots[slot] == kFreeSlot) {
        slots[slot] = static_cast<std::uint32_t>(t_.classes.size()) + 1;
        classHashes.push_back(hash);
        ExactIndexTables::ClassRecord& added = t_.classes.emplace_back();
        added.columnsStart = static_cast<std::uint32_t>(t_.classColumns.size());
        added.columnCount = static_cast<std::uint32_t>(inkColumns.size());
        t_.classColumns.insert(t_.classColumns.end(), inkColumns.begin(), inkColumns.end());
        added.inkCount = ink.count;
        added.topRow = ink.topRow;
        topRowsSeen |= std::uint64_t{1} << ink.topRow;
      }
      shape.classId = static_cast<int>(slots[slot] - 1);
      ++t_.classes[static_cast<std::size_t>(shape.classId)].memberCount;
    }
    // Members in glyph order within each class: a counting sort by class.
    std::uint32_t start = 0;
    for (auto& record : t_.classes) {
      record.membersStart = start;
      start += record.memberCount;
      record.memberCount = 0;
    }
    t_.classMembers.resize(start);
    for (std::uint32_t g = 0; g < glyphCount; ++g) {
      const int id = t_.shapes[g].classId;
      if (id < 0) continue;
      auto& record = t_.classes[static_cast<std::size_t>(id)];
      t_.classMembers[record.membersStart + record.memberCount++] = g;
    }
    for (int row = 0; row < kMaxCellHeight; ++row) {
      if (topRowsSeen >> row & 1) t_.topRows.push_back(row);
    }
  }

  int AddChild(int node, ColumnMask column) {
    const int child = static_cast<int>(t_.parents.size());
    t_.parents.push_back(node);
    t_.columns.push_back(column);
    t_.terminals.push_back(-1);
    t_.firstChildren.push_back(-1);
    std::int32_t& first = t_.firstChildren[static_cast<std::size_t>(node)];
    if (first < 0) {
      first = child;
      return child;
    }
    const std::uint64_t hash = EdgeHash(node, column);
    const std::size_t mask = t_.edgeSlots.size() - 1;
    std::size_t at = hash & mask;
    while (t_.edgeSlots[at] != kFreeEdgeSlot) at = (at + 1) & mask;
    t_.edgeSlots[at] = SlotOf(hash, static_cast<std::uint32_t>(child));
    return child;
  }

  void Insert(std::size_t classId) {
    int node = ExactFontIndex::kRoot;
    for (ColumnMask column : ColumnsOf(classId)) {
      const int child = FindChild(t_.firstChildren, t_.parents, t_.columns, t_.edgeSlots, node, column);
      node = child >= 0 ? child : AddChild(node, column);
    }
    t_.terminals[static_cast<std::size_t>(node)] = static_cast<std::int32_t>(classId);
  }

  void CollectLayouts() {
    t_.layoutStarts.reserve(t_.classes.size() + 1);
    t_.layoutStarts.push_back(0);
    for (const auto& record : t_.classes) {
      for (std::uint32_t i = 0; i < record.memberCount; ++i) {
        const GlyphShape& shape = t_.shapes[t_.classMembers[record.membersStart + i]];
        const auto known = std::any_of(t_.layouts.begin() + t_.layoutStarts.back(), t_.layouts.end(), [&](const GlyphShape& other) {
          return other.firstInkColumn == shape.firstInkColumn && other.metrics == shape.metrics;
        });
        if (!known) t_.layouts.push_back(shape);
      }
      t_.layoutStarts.push_back(static_cast<std::uint32_t>(t_.layouts.size()));
    }
  }

  // Each class ends at its own node; the edge into that node is an ending child of its
  // parent. A counting sort by parent keeps class order within each parent.
  void CollectEndingChildren() {
    std::vector<int> ends(t_.classes.size(), -1);
    for (std::size_t node = 0; node < t_.terminals.size(); ++node) {
      if (t_.terminals[node] >= 0) ends[static_cast<std::size_t>(t_.terminals[node])] = static_cast<int>(node);
    }
    t_.endingStarts.assign(t_.parents.size() + 1, 0);
    for (int end : ends) ++t_.endingStarts[static_cast<std::size_t>(t_.parents[static_cast<std::size_t>(end)]) + 1];
    for (std::size_t node = 1; node < t_.endingStarts.size(); ++node) t_.endingStarts[node] += t_.endingStarts[node - 1];
    std::vector<std::uint32_t> next(t_.endingStarts.begin(), t_.endingStarts.end() - 1);
    t_.endingChildren.resize(t_.classes.size());
    for (int end : ends) {
      const auto parent = static_cast<std::size_t>(t_.parents[static_cast<std::size_t>(end)]);
      t_.endingChildren[next[parent]++] = {t_.columns[static_cast<std::size_t>(end)], end};
    }
  }

  const DecodedFont& font_;
  BuiltTables& t_;
};

Result<ExactFontIndex> Refuse(const std::string& reason) { return Result<ExactFontIndex>::Failure("prepared index: " + reason); }

bool Within(std::uint64_t start, std::uint64_t count, std::size_t size) { return start <= size && count <= size - start; }

// Why the tables cannot be read over `font` without leaving an array or looping, or nothing.
std::optional<std::string> TablesProblem(const DecodedFont& font, const ExactIndexTables& t) {
  const std::size_t classCount = t.classes.size();
  const std::size_t nodeCount = t.parents.size();
  if (font.cellHeight > kMaxCellHeight) return "cells taller than " + std::to_string(kMaxCellHeight) + " rows";
  if (t.shapes.size() != font.glyphs.size()) return std::string("a shape count other than the glyph count");
  if (nodeCount == 0 || t.columns.size() != nodeCount || t.terminals.size() != nodeCount || t.firstChildren.size() != nodeCount) {
    return std::string("trie tables of different lengths");
  }
  if (t.layoutStarts.size() != classCount + 1 || t.endingStarts.size() != nodeCount + 1) return std::string("a start table of the wrong length");
  if (t.endingChildren.size() != classCount) return std::string("an ending table of the wrong length");
  for (const auto& record : t.classes) {
    if (record.columnCount == 0 || record.memberCount == 0 || !Within(record.columnsStart, record.columnCount, t.classColumns.size()) ||
        !Within(record.membersStart, record.memberCount, t.classMembers.size())) {
      return std::string("a class outside its tables");
    }
    if (record.topRow < 0 || record.topRow >= kMaxCellHeight || record.inkCount <= 0) return std::string("a class with impossible ink");
  }
  const auto validClass = [&](std::int64_t id) { return id >= 0 && static_cast<std::size_t>(id) < classCount; };
  // A glyph's ink box lies inside its cell, so that reading its pixels by its shape stays
  // inside them; its metrics are the font's.
  for (std::size_t glyph = 0; glyph < t.shapes.size(); ++glyph) {
    const GlyphShape& shape = t.shapes[glyph];
    if (!(shape.metrics == font.glyphs[glyph].metrics)) return std::string("a glyph whose metrics are not the font's");
    if (shape.classId == -1) continue;
    if (!validClass(shape.classId)) return std::string("a glyph of no class");
    const auto columns = static_cast<std::int64_t>(t.classes[static_cast<std::size_t>(shape.classId)].columnCount);
    if (shape.firstInkColumn < 0 || shape.firstInkColumn + columns > font.cellWidth) return std::string("ink outside its cell");
  }
  for (std::size_t id = 0; id < classCount; ++id) {
    const auto& record = t.classes[id];
    for (std::uint32_t i = 0; i < record.memberCount; ++i) {
      const std::uint32_t glyph = t.classMembers[record.membersStart + i];
      if (glyph >= font.glyphs.size() || t.shapes[glyph].classId != static_cast<int>(id)) return std::string("a member of another class");
      if (i > 0 && glyph <= t.classMembers[record.membersStart + i - 1]) return std::string("members out of order");
    }
  }
  for (std::size_t id = 0; id < classCount; ++id) {
    if (t.layoutStarts[id] >= t.layoutStarts[id + 1] || t.layoutStarts[id + 1] > t.layouts.size()) return std::string("layouts outside their table");
  }
  if (t.layoutStarts[0] != 0) return std::string("layouts outside their table");
  // Each layout is how some member of its class sits in its cell.
  for (std::size_t id = 0; id < classCount; ++id) {
    const auto& record = t.classes[id];
    const auto members = t.classMembers.subspan(record.membersStart, record.memberCount);
    for (std::uint32_t at = t.layoutStarts[id]; at < t.layoutStarts[id + 1]; ++at) {
      const GlyphShape& layout = t.layouts[at];
      const bool found = std::any_of(members.begin(), members.end(), [&](std::uint32_t glyph) {
        const GlyphShape& shape = t.shapes[glyph];
        return shape.firstInkColumn == layout.firstInkColumn && shape.metrics == layout.metrics;
      });
      if (!found || layout.classId != static_cast<int>(id)) return std::string("a layout no member has");
    }
  }
  for (std::int32_t row : t.topRows) {
    if (row < 0 || row >= kMaxCellHeight) return std::string("a top row outside the cell");
  }
  // Nodes were numbered as they were made, so a parent comes before its children and a
  // walk down the trie always ends.
  if (t.parents[0] != -1) return std::string("a root with a parent");
  for (std::size_t node = 1; node < nodeCount; ++node) {
    if (t.parents[node] < 0 || static_cast<std::size_t>(t.parents[node]) >= node) return std::string("a node before its parent");
  }
  for (std::size_t node = 0; node < nodeCount; ++node) {
    const std::int32_t first = t.firstChildren[node];
    if (first != -1 && (first <= static_cast<std::int64_t>(node) || static_cast<std::size_t>(first) >= nodeCount ||
                        t.parents[static_cast<std::size_t>(first)] != static_cast<std::int32_t>(node))) {
      return std::string("a first child that is not a child");
    }
    if (t.terminals[node] != -1 && !validClass(t.terminals[node])) return std::string("a node ending no class");
    if (t.endingStarts[node] > t.endingStarts[node + 1]) return std::string("ending children out of order");
  }
  if (t.endingStarts[0] != 0 || t.endingStarts[nodeCount] != classCount) return std::string("ending children outside their table");
  for (const auto& ending : t.endingChildren) {
    if (ending.node <= 0 || static_cast<std::size_t>(ending.node) >= nodeCount) return std::string("an ending child past the nodes");
  }
  // A probe stops at a free slot, so there must be one.
  if (t.edgeSlots.empty() || !std::has_single_bit(t.edgeSlots.size())) return std::string("an edge table whose size is not a power of two");
  std::size_t free = 0;
  for (std::uint64_t slot : t.edgeSlots) {
    if (slot == kFreeEdgeSlot) {
      ++free;
    } else if (ChildIn(slot) == 0 || ChildIn(slot) >= nodeCount) {
      return std::string("an edge to no node");
    }
  }
  if (free == 0) return std::string("an edge table without a free slot");
  return std::nullopt;
}

}  // namespace

void ExactFontIndex::FindSpace() {
  spaceGlyph_ = font_->GlyphForCode(u' ');
}

Result<ExactFontIndex> ExactFontIndex::Build(DecodedFont font) {
  if (font.cellHeight > kMaxCellHeight) {
    return Result<ExactFontIndex>::Failure("Exact reading handles glyph cells up to " + std::to_string(kMaxCellHeight) +
                                           " rows; " + font.name + " has " + std::to_string(font.cellHeight));
  }
  auto built = std::make_shared<BuiltTables>();
  IndexBuilder(font, *built).Run();
  ExactFontIndex index;
  index.font_ = std::make_shared<const DecodedFont>(std::move(font));
  index.tables_ = built->View();
  index.storage_ = std::move(built);
  index.FindSpace();
  return index;
}

Result<ExactFontIndex> ExactFontIndex::FromTables(DecodedFont font, const ExactIndexTables& tables, std::shared_ptr<const void> storage) {
  if (const auto problem = TablesProblem(font, tables)) return Refuse(*problem);
  ExactFontIndex index;
  index.font_ = std::make_shared<const DecodedFont>(std::move(font));
  index.tables_ = tables;
  index.storage_ = std::move(storage);
  index.FindSpace();
  return index;
}

int ExactFontIndex::Child(int node, ColumnMask column) const {
  return FindChild(tables_.firstChildren, tables_.parents, tables_.columns, tables_.edgeSlots, node, column);
}

std::size_t ExactFontIndex::MemoryBytes() const {
  const ExactIndexTables& t = tables_;
  return sizeof(*this) + t.classes.size_bytes() + t.classColumns.size_bytes() +
         t.classMembers.size_bytes() + t.shapes.size_bytes() + t.topRows.size_bytes() + t.layouts.size_bytes() +
         t.layoutStarts.size_bytes() + t.parents.size_bytes() + t.columns.size_bytes() + t.terminals.size_bytes() +
         t.firstChildren.size_bytes() + t.edgeSlots.size_bytes() + t.endingStarts.size_bytes() + t.endingChildren.size_bytes();
}

}  // namespace vireon::exact
