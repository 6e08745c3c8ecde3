#include "recognition/exact/exact_layout_rule.h"

#include <algorithm>
#include <map>

namespace vireon::exact {
namespace {

// Tried in this order; on equal evidence the earlier one wins. The first is how the
// font format itself describes layout.
constexpr LayoutKind kCandidates[] = {LayoutKind::AdvanceWithLeft, LayoutKind::FixedPitch, LayoutKind::GlyphWidthWithLeft,
                                      LayoutKind::Advance, LayoutKind::GlyphWidth, LayoutKind::InkGap};

int SpaceStep(LayoutKind kind, int spacing, const GlyphMetrics& space) {
  switch (kind) {
    case LayoutKind::FixedPitch:
      return spacing;
    case LayoutKind::GlyphWidthWithLeft:
    case LayoutKind::GlyphWidth:
      return space.glyphWidth + spacing;
    default:
      return space.advance + spacing;
  }
}

}  // namespace

int PredictedDistance(LayoutKind kind, const PlacedGlyph& a, const PlacedGlyph& b) {
  switch (kind) {
    case LayoutKind::FixedPitch:
      return 0;
    case LayoutKind::AdvanceWithLeft:
      return a.metrics.advance + b.metrics.left - a.metrics.left;
    case LayoutKind::Advance:
      return a.metrics.advance;
    case LayoutKind::GlyphWidthWithLeft:
      return a.metrics.glyphWidth + b.metrics.left - a.metrics.left;
    case LayoutKind::GlyphWidth:
      return a.metrics.glyphWidth;
    case LayoutKind::InkGap:
      return a.firstInkColumn + a.inkWidth - b.firstInkColumn;
    case LayoutKind::None:
      break;
  }
  return 0;
}

LayoutRule EstimateRule(const std::vector<std::pair<PlacedGlyph, PlacedGlyph>>& neighbours, const GlyphMetrics& space) {
  LayoutRule best;
  best.pairs = static_cast<int>(neighbours.size());
  if (neighbours.empty()) return best;
  for (LayoutKind kind : kCandidates) {
    std::map<int, int> count;
    for (const auto& [a, b] : neighbours) ++count[b.CellX() - a.CellX() - PredictedDistance(kind, a, b)];
    // The most common spacing; with a tie, the smaller one, since wider ones hold spaces.
    const auto mode = std::max_element(count.begin(), count.end(), [](const auto& l, const auto& r) { return l.second < r.second; });
    if (mode->second > best.fitting) {
      best.kind = kind;
      best.spacing = mode->first;
      best.fitting = mode->second;
    }
  }
  best.spaceStep = std::max(1, SpaceStep(best.kind, best.spacing, space));
  // Spaces between words fit the rule too, and count as evidence for it.
  int fitting = 0;
  for (const auto& [a, b] : neighbours) fitting += SpacesBetween(best, a, b).has_value() ? 1 : 0;
  best.fitting = fitting;
  return best;
}

std::optional<int> SpacesBetween(const LayoutRule& rule, const PlacedGlyph& a, const PlacedGlyph& b) {
  if (rule.kind == LayoutKind::None) return std::nullopt;
  const int extra = b.CellX() - a.CellX() - PredictedDistance(rule.kind, a, b) - rule.spacing;
  if (extra == 0) return 0;
  if (extra < 0 || rule.spaceStep <= 0 || extra % rule.spaceStep != 0) return std::nullopt;
  return extra / rule.spaceStep;
}

}  // namespace vireon::exact
