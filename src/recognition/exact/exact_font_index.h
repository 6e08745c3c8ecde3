#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "nftr_decoder.h"
#include "result.h"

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
  const std::vector<GlyphShape>& Layouts(int classId) const { return layouts_[static_cast<std::size_t>(classId)]; }
  // The glyph of the space character, if the font maps one.
  std::optional<std::uint32_t> SpaceGlyph() const { return spaceGlyph_; }

  // Trie walk: the root is node 0.
  static constexpr int kRoot = 0;
  // The node reached from `node` by a column, or -1.
  int Child(int node, ColumnMask column) const {
    const EdgeKey key{node, column};
    for (std::size_t slot = FirstSlot(key);; slot = (slot + 1) & slotMask_) {
      const Slot& found = slots_[slot];
      if (found.child < 0) return -1;
      if (found.key == key) return found.child;
    }
  }
  // Classes whose ink box ends at `node`.
  const std::vector<int>& Terminals(int node) const { return nodes_[static_cast<std::size_t>(node)].terminals; }
  // Children of `node` at which some class ends, with their column: used to find glyphs
  // whose last column shares the picture's column with the next glyph.
  const std::vector<std::pair<ColumnMask, int>>& EndingChildren(int node) const {
    return nodes_[static_cast<std::size_t>(node)].endingChildren;
  }

 private:
  struct EdgeKey {
    int node;
    ColumnMask column;
    bool operator==(const EdgeKey&) const = default;
  };
  struct EdgeHash {
    std::size_t operator()(const EdgeKey& key) const {
      std::uint64_t h = key.column * 0x9E3779B97F4A7C15ull ^ (static_cast<std::uint64_t>(key.node) + 0x632BE59BD9B4E019ull);
      h ^= h >> 29;
      return static_cast<std::size_t>(h * 0xBF58476D1CE4E5B9ull);
    }
  };
  struct Node {
    std::vector<int> terminals;
    std::vector<std::pair<ColumnMask, int>> endingChildren;
  };

  void Insert(int classId);
  // Moves the edges into the open-addressed table that Child reads: the trie is walked
  // once per column of every line read, and a node-based map costs a cache miss a step.
  void PackEdges();
  // The multiply leaves its low bits poorly mixed; the table indexes by them.
  std::size_t FirstSlot(const EdgeKey& key) const {
    const std::uint64_t hash = EdgeHash{}(key);
    return static_cast<std::size_t>(hash ^ (hash >> 32)) & slotMask_;
  }

  struct Slot {
    EdgeKey key{};
    int child = -1;  // -1: empty
  };

  DecodedFont font_;
  std::vector<GlyphClass> classes_;
  std::vector<GlyphShape> shapes_;
  std::vector<int> topRows_;
  std::vector<std::vector<GlyphShape>> layouts_;
  std::optional<std::uint32_t> spaceGlyph_;
  std::vector<Node> nodes_;
  std::unordered_map<EdgeKey, int, EdgeHash> edges_;  // while building
  std::vector<Slot> slots_;  // at least twice as many as edges, a power of two
  std::size_t slotMask_ = 0;
};

}  // namespace vireon::exact
