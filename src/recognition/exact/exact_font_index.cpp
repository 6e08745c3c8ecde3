#include "exact_font_index.h"

#include <algorithm>
#include <map>
#include <set>

namespace vireon::exact {

Result<ExactFontIndex> ExactFontIndex::Build(DecodedFont font) {
  if (font.cellHeight > kMaxCellHeight) {
    return Result<ExactFontIndex>::Failure("Exact reading handles glyph cells up to " + std::to_string(kMaxCellHeight) +
                                           " rows; " + font.name + " has " + std::to_string(font.cellHeight));
  }
  ExactFontIndex index;
  index.font_ = std::move(font);
  const DecodedFont& f = index.font_;
  index.shapes_.resize(f.glyphs.size());
  index.nodes_.emplace_back();

  std::map<std::vector<ColumnMask>, int> classOfInk;
  std::set<int> topRows;
  for (std::uint32_t g = 0; g < f.glyphs.size(); ++g) {
    std::vector<ColumnMask> columns(static_cast<std::size_t>(f.cellWidth), 0);
    int inkCount = 0;
    int topRow = f.cellHeight;
    for (int y = 0; y < f.cellHeight; ++y) {
      for (int x = 0; x < f.cellWidth; ++x) {
        if (f.PixelAt(g, x, y) == 0) continue;
        columns[static_cast<std::size_t>(x)] |= ColumnMask{1} << y;
        ++inkCount;
        topRow = std::min(topRow, y);
      }
    }
    GlyphShape& shape = index.shapes_[g];
    shape.metrics = f.glyphs[g].metrics;
    if (inkCount == 0) continue;
    const auto first = std::find_if(columns.begin(), columns.end(), [](ColumnMask c) { return c != 0; });
    const auto last = std::find_if(columns.rbegin(), columns.rend(), [](ColumnMask c) { return c != 0; }).base();
    std::vector<ColumnMask> ink(first, last);
    shape.firstInkColumn = static_cast<int>(first - columns.begin());
    auto [found, added] = classOfInk.try_emplace(std::move(ink), static_cast<int>(index.classes_.size()));
    if (added) {
      GlyphClass glyphClass;
      glyphClass.columns = found->first;
      glyphClass.inkCount = inkCount;
      glyphClass.topRow = topRow;
      index.classes_.push_back(std::move(glyphClass));
      topRows.insert(topRow);
    }
    shape.classId = found->second;
    index.classes_[static_cast<std::size_t>(found->second)].members.push_back(g);
  }
  index.layouts_.resize(index.classes_.size());
  for (int id = 0; id < static_cast<int>(index.classes_.size()); ++id) {
    index.Insert(id);
    auto& layouts = index.layouts_[static_cast<std::size_t>(id)];
    for (std::uint32_t g : index.classes_[static_cast<std::size_t>(id)].members) {
      const GlyphShape& shape = index.shapes_[g];
      const bool known = std::any_of(layouts.begin(), layouts.end(), [&](const GlyphShape& other) {
        return other.firstInkColumn == shape.firstInkColumn && other.metrics == shape.metrics;
      });
      if (!known) layouts.push_back(shape);
    }
  }
  index.PackEdges();
  index.topRows_.assign(topRows.begin(), topRows.end());
  index.spaceGlyph_ = f.GlyphForCode(u' ');
  return index;
}

void ExactFontIndex::PackEdges() {
  std::size_t size = 16;
  while (size < 2 * edges_.size()) size *= 2;
  slots_.assign(size, Slot{});
  slotMask_ = size - 1;
  for (const auto& [key, child] : edges_) {
    std::size_t slot = FirstSlot(key);
    while (slots_[slot].child >= 0) slot = (slot + 1) & slotMask_;
    slots_[slot] = Slot{key, child};
  }
  edges_ = {};
}

void ExactFontIndex::Insert(int classId) {
  const auto& columns = classes_[static_cast<std::size_t>(classId)].columns;
  int node = kRoot;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const EdgeKey key{node, columns[i]};
    auto found = edges_.find(key);
    int child;
    if (found == edges_.end()) {
      child = static_cast<int>(nodes_.size());
      nodes_.emplace_back();
      edges_.emplace(key, child);
    } else {
      child = found->second;
    }
    if (i + 1 == columns.size()) {
      auto& ending = nodes_[static_cast<std::size_t>(node)].endingChildren;
      if (std::find(ending.begin(), ending.end(), std::pair{columns[i], child}) == ending.end()) ending.emplace_back(columns[i], child);
      nodes_[static_cast<std::size_t>(child)].terminals.push_back(classId);
    }
    node = child;
  }
}

}  // namespace vireon::exact
