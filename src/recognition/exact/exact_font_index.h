#pragma once

#include <cstdint>
#include <functional>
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
struct GlyphClass {
  std::vector<ColumnMask> columns;  // the ink box's columns, left to right
  std::vector<std::uint32_t> members;  // glyph indices, ascending
  int inkCount = 0;
  int topRow = 0;  // first cell row with ink
};

// What layout needs of one glyph.
struct GlyphShape {
  int classId = -1;     // -1 for a glyph without ink
  int firstInkColumn = 0;  // in its cell
  GlyphMetrics metrics;
};

// A prepared font for exact reading: glyphs grouped by their ink, and a trie keyed by
// ink columns, so that finding every glyph that starts at a column costs one lookup per
// column whatever the number of glyphs.
class ExactFontIndex {
 public:
  // Fails for fonts whose cells are taller than kMaxCellHeight rows.
  static Result<ExactFontIndex> Build(DecodedFont font);

  const DecodedFont& Font() const { return font_; }
  const std::vector<GlyphClass>& Classes() const { return classes_; }
  const GlyphShape& Shape(std::uint32_t glyph) const { return shapes_[glyph]; }
  // The distinct first ink rows of all classes, ascending: where a line's top can lie
  // relative to its topmost ink.
  const std::vector<int>& TopRows() const { return topRows_; }
  // The different ways the members of a class sit in their cells, for layout checks.
  std::span<const GlyphShape> Layouts(int classId) const {
    const auto at = static_cast<std::size_t>(classId);
    return {layouts_.data() + layoutStarts_[at], layoutStarts_[at + 1] - layoutStarts_[at]};
  }
  // The glyph of the space character, if the font maps one.
  std::optional<std::uint32_t> SpaceGlyph() const { return spaceGlyph_; }

  // Trie walk: the root is node 0.
  static constexpr int kRoot = 0;
  // The node reached from `node` by a column, or -1.
  int Child(int node, ColumnMask column) const;
  // Classes whose ink box ends at `node`: none or one, as no two classes share their
  // columns.
  std::span<const int> Terminals(int node) const {
    const auto at = static_cast<std::size_t>(node);
    return {terminals_.data() + at, terminals_[at] < 0 ? 0u : 1u};
  }
  // Children of `node` at which some class ends, with their column, in class order: used
  // to find glyphs whose last column shares the picture's column with the next glyph.
  std::span<const std::pair<ColumnMask, int>> EndingChildren(int node) const {
    const auto at = static_cast<std::size_t>(node);
    return {endingChildren_.data() + endingStarts_[at], endingStarts_[at + 1] - endingStarts_[at]};
  }

  // Bytes held besides the font, for the benchmarks' report.
  std::size_t MemoryBytes() const;

 private:
  void GroupGlyphs();
  void Insert(int classId);
  int AddChild(int node, ColumnMask column);
  void CollectLayouts();
  void CollectEndingChildren();

  DecodedFont font_;
  std::vector<GlyphClass> classes_;
  std::vector<GlyphShape> shapes_;
  std::vector<int> topRows_;
  std::vector<GlyphShape> layouts_;           // each class's layouts, one class after another
  std::vector<std::uint32_t> layoutStarts_;  // per class, where its layouts start
  std::optional<std::uint32_t> spaceGlyph_;
  // The trie's nodes, numbered in the order they were made: the edge into each (its
  // parent and column), the class that ends at it and its first child, or -1.
  std::vector<int> parents_;
  std::vector<ColumnMask> columns_;
  std::vector<int> terminals_;
  std::vector<int> firstChildren_;
  // The other children: an open-addressing table hashed by parent and column; 0 marks a
  // free slot, as the root is no one's child. Most nodes have one child, so the table
  // stays small.
  std::vector<std::uint64_t> edgeSlots_;
  std::vector<std::uint32_t> endingStarts_;  // per node, where its ending children start
  std::vector<std::pair<ColumnMask, int>> endingChildren_;
};

}  // namespace vireon::exact
