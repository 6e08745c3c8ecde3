#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "font/nftr_decoder.h"
#include "platform/result.h"

namespace vireon::exact {

// One pixel column of a glyph or of a text line: bit r is set when row r of the glyph
// cell holds ink.
using ColumnMask = std::uint64_t;
inline constexpr int kMaxCellHeight = 64;

// Glyphs whose ink looks the same: equal columns from the first to the last column with
// ink, over the whole cell height. The members may still differ in where that ink sits in
// their cell, in their widths, shades and codes; the reader picks among them afterwards.
// The spans point into the index's own tables, which live as long as the index.
struct GlyphClass {
  std::span<const ColumnMask> columns;  // the ink box's columns, left to right; never empty
  std::span<const std::uint32_t> members;  // glyph indices, ascending; never empty
  int inkCount = 0;
  int topRow = 0;  // first cell row with ink
};

// What layout needs of one glyph.
struct GlyphShape {
  int classId = -1;     // -1 for a glyph without ink
  int firstInkColumn = 0;  // in its cell
  GlyphMetrics metrics;
};

// The tables of an index as flat arrays of plain values: what Build makes, what a cache
// file holds and what a loaded index reads in place. Indices between tables are checked
// by ExactFontIndex::FromTables before any of them is followed.
struct ExactIndexTables {
  // Per class: where its columns and members start in the two arrays below, and how many.
  struct ClassRecord {
    std::uint32_t columnsStart = 0;
    std::uint32_t columnCount = 0;
    std::uint32_t membersStart = 0;
    std::uint32_t memberCount = 0;
    std::int32_t inkCount = 0;
    std::int32_t topRow = 0;
  };
  struct EndingChild {
    ColumnMask column = 0;
    std::int32_t node = 0;
    // Named so the record has no padding: cache files are written from these bytes, and
    // padding would carry whatever the process's memory held there.
    std::int32_t unused = 0;
  };
  std::span<const ClassRecord> classes;
  std::span<const ColumnMask> classColumns;
  std::span<const std::uint32_t> classMembers;
  std::span<const GlyphShape> shapes;  // one per glyph of the font
  std::span<const std::int32_t> topRows;
  std::span<const GlyphShape> layouts;
  std::span<const std::uint32_t> layoutStarts;  // one per class and one more
  std::span<const std::int32_t> parents;        // one per trie node, as the three below
  std::span<const ColumnMask> columns;
  std::span<const std::int32_t> terminals;
  std::span<const std::int32_t> firstChildren;
  std::span<const std::uint64_t> edgeSlots;     // a power of two of them, some free
  std::span<const std::uint32_t> endingStarts;  // one per node and one more
  std::span<const EndingChild> endingChildren;
};

// The classes of an index, made from its class table on each look rather than kept: a
// mapped index then needs no per-class memory of its own.
class GlyphClasses {
 public:
  explicit GlyphClasses(const ExactIndexTables& tables) : tables_(&tables) {}
  std::size_t size() const { return tables_->classes.size(); }
  GlyphClass operator[](std::size_t id) const {
    const ExactIndexTables::ClassRecord& record = tables_->classes[id];
    return {tables_->classColumns.subspan(record.columnsStart, record.columnCount),
            tables_->classMembers.subspan(record.membersStart, record.memberCount), record.inkCount, record.topRow};
  }

  class Iterator {
   public:
    Iterator(const ExactIndexTables& tables, std::size_t at) : tables_(&tables), at_(at) {}
    GlyphClass operator*() const { return GlyphClasses(*tables_)[at_]; }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return at_ != other.at_; }

   private:
    const ExactIndexTables* tables_;
    std::size_t at_;
  };
  Iterator begin() const { return {*tables_, 0}; }
  Iterator end() const { return {*tables_, size()}; }

 private:
  const ExactIndexTables* tables_;
};

// A prepared font for exact reading: glyphs grouped by their ink, and a trie keyed by
// ink columns, so that finding every glyph that starts at a column costs one lookup per
// column whatever the number of glyphs. Copies share the same tables.
class ExactFontIndex {
 public:
  // Fails for fonts whose cells are taller than kMaxCellHeight rows.
  static Result<ExactFontIndex> Build(DecodedFont font);

  // An index over tables kept alive by `storage` (a mapped cache file, say), used in
  // place. Every count, index and range is checked against `font` and the tables
  // themselves first, so that no walk of the index can leave its arrays or loop; tables
  // that do not hold together give the reason.
  static Result<ExactFontIndex> FromTables(DecodedFont font, const ExactIndexTables& tables, std::shared_ptr<const void> storage);

  // The tables, for writing them out.
  const ExactIndexTables& Tables() const { return tables_; }

  const DecodedFont& Font() const { return *font_; }
  GlyphClasses Classes() const { return GlyphClasses(tables_); }
  const GlyphShape& Shape(std::uint32_t glyph) const { return tables_.shapes[glyph]; }
  // The distinct first ink rows of all classes, ascending: where a line's top can lie
  // relative to its topmost ink.
  std::span<const std::int32_t> TopRows() const { return tables_.topRows; }
  // The different ways the members of a class sit in their cells, for layout checks.
  std::span<const GlyphShape> Layouts(int classId) const {
    const auto at = static_cast<std::size_t>(classId);
    return tables_.layouts.subspan(tables_.layoutStarts[at], tables_.layoutStarts[at + 1] - tables_.layoutStarts[at]);
  }
  // The glyph of the space character, if the font maps one.
  std::optional<std::uint32_t> SpaceGlyph() const { return spaceGlyph_; }

  // Trie walk: the root is node 0.
  static constexpr int kRoot = 0;
  // The node reached from `node` by a column, or -1.
  int Child(int node, ColumnMask column) const;
  // Classes whose ink box ends at `node`: none or one, as no two classes share their
  // columns.
  std::span<const std::int32_t> Terminals(int node) const {
    const auto at = static_cast<std::size_t>(node);
    return tables_.terminals.subspan(at, tables_.terminals[at] < 0 ? 0u : 1u);
  }
  // Children of `node` at which some class ends, with their column, in class order: used
  // to find glyphs whose last column shares the picture's column with the next glyph.
  std::span<const ExactIndexTables::EndingChild> EndingChildren(int node) const {
    const auto at = static_cast<std::size_t>(node);
    return tables_.endingChildren.subspan(tables_.endingStarts[at], tables_.endingStarts[at + 1] - tables_.endingStarts[at]);
  }

  // Bytes held besides the font, for the benchmarks' report.
  std::size_t MemoryBytes() const;

 private:
  ExactFontIndex() = default;
  void FindSpace();

  std::shared_ptr<const DecodedFont> font_;
  // What the spans of tables_ point into: the arrays Build made, or a mapped file.
  std::shared_ptr<const void> storage_;
  ExactIndexTables tables_;
  std::optional<std::uint32_t> spaceGlyph_;
};

}  // namespace vireon::exact
