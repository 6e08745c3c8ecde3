#include "recognition/exact/exact_text_lines.h"

#include <algorithm>
#include <bit>

namespace vireon::exact {
namespace {

// Fewer inked pixels than this prove nothing: dots, commas and specks of scenery.
constexpr int kStrongInk = 6;
// Blank columns, in spaces, after which a line's text ends and the next text, if any,
// is a separate piece (another box, a status line beside a dialogue).
constexpr int kSpacesBetweenPieces = 3;
// Weak glyphs may outnumber strong ones this many times over, plus kWeakAllowance, before a
// span is taken for a frame drawn with line glyphs rather than text.
constexpr int kWeakPerStrong = 3;
constexpr int kWeakAllowance = 3;

bool IsGlyph(const LineItem& item) { return item.kind == LineItem::Kind::Glyph; }

int End(const LineItem& item) { return item.x + item.width; }

class SpanFinder {
 public:
  SpanFinder(const ExactFontIndex& index, const LayoutRule& rule)
      : index_(index), rule_(rule), spaceStep_(SpaceStepOf(index, rule)),
        pieceGap_(std::max(index.Font().cellWidth, kSpacesBetweenPieces * spaceStep_)) {}

  void Line(const LineReading& line, int number, std::vector<TextSpan>& spans) const {
    const auto& items = line.items;
    std::size_t groupStart = 0;
    for (std::size_t i = 1; i <= items.size(); ++i) {
      if (i < items.size() && items[i].x - End(items[i - 1]) <= pieceGap_) continue;
      Group(items, groupStart, i, number, spans);
      groupStart = i;
    }
  }

 private:
  bool StrongClass(const LineItem& item) const {
    return IsGlyph(item) && EvidenceOf(index_.Classes()[static_cast<std::size_t>(item.classId)]) == Evidence::Strong;
  }

  // A strong glyph glued to weak ones with no strong neighbour proves nothing either: bars
  // and blocks side by side fill any solid patch of scenery, with a glyph of odd shape at
  // its edge.
  bool Strong(const std::vector<LineItem>& items, std::size_t i) const {
    if (!StrongClass(items[i])) return false;
    bool gluedToWeak = false;
    auto neighbour = [&](std::size_t j, bool touching) {
      if (!touching) return false;
      if (StrongClass(items[j])) return true;
      gluedToWeak = true;
      return false;
    };
    const bool strongBefore = i > 0 && neighbour(i - 1, items[i].x <= End(items[i - 1]));
    const bool strongAfter = i + 1 < items.size() && neighbour(i + 1, items[i + 1].x <= End(items[i]));
    return strongBefore || strongAfter || !gluedToWeak;
  }

  // Whether glyph `b` follows glyph `a` as text does: under the rule with at most one
  // space between them, or without a rule no further apart than one space.
  bool Attached(const LineItem& a, const LineItem& b) const {
    if (!IsGlyph(a) || !IsGlyph(b)) return false;
    if (rule_.kind == LayoutKind::None) return b.x - End(a) <= spaceStep_;
    for (const GlyphShape& sa : index_.Layouts(a.classId)) {
      const PlacedGlyph pa{a.x, a.width, sa.firstInkColumn, sa.metrics};
      for (const GlyphShape& sb : index_.Layouts(b.classId)) {
        const auto spaces = SpacesBetween(rule_, pa, PlacedGlyph{b.x, b.width, sb.firstInkColumn, sb.metrics});
        if (spaces && *spaces <= 1) return true;
      }
    }
    return false;
  }

  void Group(const std::vector<LineItem>& items, std::size_t from, std::size_t to, int line, std::vector<TextSpan>& spans) const {
    std::size_t first = to, last = to;
    for (std::size_t i = from; i < to; ++i) {
      if (!Strong(items, i)) continue;
      if (first == to) first = i;
      last = i;
    }
    if (first == to) return;
    while (first > from && Attached(items[first - 1], items[first])) --first;
    while (last + 1 < to && Attached(items[last], items[last + 1])) ++last;
    int strong = 0, weak = 0;
    for (std::size_t i = first; i <= last; ++i) {
      if (Strong(items, i)) {
        ++strong;
      } else if (IsGlyph(items[i])) {
        ++weak;
      }
    }
    if (weak > kWeakPerStrong * strong + kWeakAllowance) return;
    spans.push_back({line, first, last + 1, items[first].x, End(items[last]) - 1});
  }

  const ExactFontIndex& index_;
  const LayoutRule& rule_;
  int spaceStep_;
  int pieceGap_;
};

int InkOf(const LineReading& line, const LineItem& item) {
  int ink = 0;
  for (int x = item.x; x < End(item); ++x) ink += std::popcount(line.columns[static_cast<std::size_t>(x)]);
  return ink;
}

}  // namespace

Evidence EvidenceOf(const GlyphClass& glyphClass) {
  if (glyphClass.inkCount < kStrongInk) return Evidence::Weak;
  ColumnMask shared = 0;
  for (ColumnMask column : glyphClass.columns) {
    if (column == 0) continue;
    if (shared != 0 && column != shared) return Evidence::Strong;
    shared = column;
  }
  return Evidence::Weak;
}

int SpaceStepOf(const ExactFontIndex& index, const LayoutRule& rule) {
  if (rule.kind != LayoutKind::None) return std::max(1, rule.spaceStep);
  const GlyphMetrics space = index.SpaceGlyph() ? index.Shape(*index.SpaceGlyph()).metrics : index.Font().defaultMetrics;
  return std::max(1, static_cast<int>(space.advance));
}

std::vector<TextSpan> FindTextSpans(const ExactFontIndex& index, const RegionReading& region, const LayoutRule& rule) {
  std::vector<TextSpan> spans;
  const SpanFinder finder(index, rule);
  for (std::size_t n = 0; n < region.lines.size(); ++n) finder.Line(region.lines[n], static_cast<int>(n), spans);
  return spans;
}

RegionReading KeepSpans(const ExactFontIndex& index, const RegionReading& region, const std::vector<TextSpan>& spans) {
  RegionReading kept;
  for (std::size_t s = 0; s < spans.size();) {
    const LineReading& source = region.lines[static_cast<std::size_t>(spans[s].line)];
    LineReading line;
    line.top = source.top;
    line.columns = source.columns;
    line.layoutMisfits = source.layoutMisfits;
    for (; s < spans.size() && &region.lines[static_cast<std::size_t>(spans[s].line)] == &source; ++s) {
      for (std::size_t i = spans[s].first; i < spans[s].end; ++i) {
        const LineItem& item = source.items[i];
        line.items.push_back(item);
        if (IsGlyph(item)) {
          line.explainedInk += index.Classes()[static_cast<std::size_t>(item.classId)].inkCount;
          ++line.glyphs;
        } else {
          line.unexplainedInk += InkOf(source, item);
        }
      }
    }
    kept.explainedInk += line.explainedInk;
    kept.unexplainedInk += line.unexplainedInk;
    kept.glyphs += line.glyphs;
    kept.lines.push_back(std::move(line));
  }
  return kept;
}

}  // namespace vireon::exact
