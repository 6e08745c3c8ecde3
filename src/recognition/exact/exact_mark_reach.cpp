#include "recognition/exact/exact_mark_reach.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace vireon::exact {
namespace {

int Distance(Color a, Color b) {
  int sum = 0;
  for (int shift : {16, 8, 0}) {
    const int d = static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF);
    sum += d * d;
  }
  return sum;
}

// Whether row `y` of the selection holds a pixel nearer the reading's ink than its
// background: a mark cut by the edge need not have been read as anything.
bool RowHasInk(const SelectionPixels& selection, const ExactReading& reading, int y) {
  if (reading.inkColors.empty()) return false;
  for (int x = 0; x < selection.rect.Width(); ++x) {
    const Color pixel = selection.At(x, y);
    int ink = INT_MAX, background = INT_MAX;
    for (Color c : reading.inkColors) ink = std::min(ink, Distance(pixel, c));
    // Ink touching a tight selection's edge may be counted among its background colours.
    for (Color c : reading.backgroundColors) {
      const bool alsoInk = std::find(reading.inkColors.begin(), reading.inkColors.end(), c) != reading.inkColors.end();
      if (!alsoInk) background = std::min(background, Distance(pixel, c));
    }
    if (ink < background) return true;
  }
  return false;
}

int Count(const ExactReading& reading, ExactCharacter::Kind kind) {
  return static_cast<int>(std::count_if(reading.characters.begin(), reading.characters.end(),
                                        [&](const ExactCharacter& c) { return c.kind == kind && !(kind == ExactCharacter::Kind::Glyph && c.placeholder); }));
}

int Placeholders(const ExactReading& reading) {
  return static_cast<int>(std::count_if(reading.characters.begin(), reading.characters.end(), [](const ExactCharacter& c) { return c.placeholder; }));
}

// The wider reading only completes letters the first one read: it adds no line, loses no
// glyph and explains ink that the first could not see.
bool Completes(const ExactReading& wider, const ExactReading& first) {
  return wider.lines == first.lines && Count(wider, ExactCharacter::Kind::Glyph) >= Count(first, ExactCharacter::Kind::Glyph) &&
         Placeholders(wider) <= Placeholders(first) && wider.unexplainedInk <= first.unexplainedInk && wider.explainedInk > first.explainedInk;
}

}  // namespace

ExactReading ReadReachingMarks(const ExactFontIndex& index, const SelectionSource& source, PixelRect bounds, PixelRect rect,
                               const ExactOptions& options) {
  const SelectionPixels selection = source(rect);
  ExactReading first = ReadExact(index, selection, options);
  if (first.characters.empty() || first.stopped != BudgetStop::None) return first;
  const double pixelsPerGamePixel = std::max(static_cast<double>(first.scale), first.enlargement);
  const int reach = static_cast<int>(std::ceil(index.Font().cellHeight * pixelsPerGamePixel / 2));
  PixelRect wider = rect;
  if (RowHasInk(selection, first, 0)) wider.top = std::max(bounds.top, rect.top - reach);
  if (RowHasInk(selection, first, rect.Height() - 1)) wider.bottom = std::min(bounds.bottom, rect.bottom + reach);
  if (wider.top == rect.top && wider.bottom == rect.bottom) return first;
  ExactReading second = ReadExact(index, source(wider), options);
  return Completes(second, first) ? second : first;
}

}  // namespace vireon::exact
