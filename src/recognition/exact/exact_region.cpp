#include "recognition/exact/exact_region.h"

#include <algorithm>
#include <map>

namespace vireon::exact {
namespace {

struct LineChoice {
  std::vector<LineReading> tied;  // equally good readings at different tops
};

bool RowHasInk(const InkMask& mask, const std::vector<std::uint8_t>& remaining, int y) {
  const auto row = remaining.begin() + static_cast<std::ptrdiff_t>(y) * mask.width;
  return std::find(row, row + mask.width, std::uint8_t{1}) != row + mask.width;
}

bool InkBetween(const InkMask& mask, const std::vector<std::uint8_t>& remaining, int first, int last) {
  for (int y = first; y <= last; ++y) {
    if (RowHasInk(mask, remaining, y)) return true;
  }
  return false;
}

// The pitch between lines whose top was not in doubt: the commonest distance between
// neighbours among them, or the font's line feed when fewer than two.
int LinePitch(const std::vector<int>& certainTops, int lineFeed) {
  if (certainTops.size() < 2) return lineFeed;
  std::map<int, int> count;
  for (std::size_t i = 1; i < certainTops.size(); ++i) ++count[certainTops[i] - certainTops[i - 1]];
  return std::max_element(count.begin(), count.end(), [](const auto& l, const auto& r) { return l.second < r.second; })->first;
}

// The line whose cells start at row `top`, from the ink of rows `first` to `last`.
LineReading ReadRows(const ExactFontIndex& index, const InkMask& mask, const std::vector<std::uint8_t>& remaining, int top, int first,
                     int last, const LayoutRule* rule, WorkBudget& budget) {
  budget.Spend(mask.width);
  std::vector<ColumnMask> columns(static_cast<std::size_t>(mask.width), 0);
  for (int y = first; y <= last; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(mask.width);
    for (int x = 0; x < mask.width; ++x) {
      if (remaining[row + static_cast<std::size_t>(x)]) columns[static_cast<std::size_t>(x)] |= ColumnMask{1} << (y - top);
    }
  }
  LineReading reading = ReadLine(index, columns, rule, budget);
  reading.top = top;
  reading.lastRow = last;
  reading.columns = std::move(columns);
  return reading;
}

// Whether reading `a` of a line beats `b`: more ink explained net of what is left
// unexplained, then the lower cost. Readings of the same rows differ only in cost; a
// reading that takes in more rows wins only where those rows complete its glyphs.
bool Before(const LineReading& a, const LineReading& b) {
  const int netA = a.explainedInk - a.unexplainedInk, netB = b.explainedInk - b.unexplainedInk;
  if (netA != netB) return netA > netB;
  return a.Cost() < b.Cost();
}

}  // namespace

std::vector<int> CandidateTops(const ExactFontIndex& index, int bandTop, int bandBottom) {
  const int cellHeight = index.Font().cellHeight;
  const bool fitsOneCell = bandBottom - bandTop + 1 <= cellHeight;
  std::vector<int> tops;
  for (int row : index.TopRows()) {
    const int top = bandTop - row;
    if (!fitsOneCell || top + cellHeight - 1 >= bandBottom) tops.push_back(top);
  }
  if (tops.empty()) tops.push_back(fitsOneCell ? bandBottom - cellHeight + 1 : bandTop);
  return tops;
}

RegionReading ReadRegion(const ExactFontIndex& index, const InkMask& mask, const LayoutRule* rule, WorkBudget& budget) {
  const int cellHeight = index.Font().cellHeight;
  std::vector<std::uint8_t> remaining = mask.ink;
  std::vector<LineChoice> choices;
  for (int start = 0; start < mask.height && !budget.Spent();) {
    int bandTop = start;
    while (bandTop < mask.height && !RowHasInk(mask, remaining, bandTop)) ++bandTop;
    if (bandTop >= mask.height) break;
    int bandBottom = bandTop;
    while (bandBottom + 1 < mask.height && RowHasInk(mask, remaining, bandBottom + 1)) ++bandBottom;

    LineChoice choice;
    auto consider = [&](int top, int last) {
      LineReading reading = ReadRows(index, mask, remaining, top, std::max(top, bandTop), last, rule, budget);
      if (!choice.tied.empty() && Before(reading, choice.tied.front())) choice.tied.clear();
      if (choice.tied.empty() || !Before(choice.tied.front(), reading)) choice.tied.push_back(std::move(reading));
    };
    const std::vector<int> tops = CandidateTops(index, bandTop, bandBottom);
    for (int top : tops) consider(top, std::min(top + cellHeight - 1, bandBottom));
    // A glyph whose ink falls apart into rows with a blank row between them (i, ?, many
    // kanji) stands alone as more than one band; where a band shorter than two thirds of
    // a cell leaves ink unexplained, its cells may reach into the next band.
    // Marks below a letter (a dot, a cedilla, a hook) stand apart too: where ink lies below
    // the band within a cell's reach, the cells also try taking it in, and do so only where
    // their glyphs explain it.
    const bool shortBand = 3 * (bandBottom - bandTop + 1) <= 2 * cellHeight;
    const bool reachesOn = shortBand ? choice.tied.front().unexplainedInk > 0 : true;
    if (reachesOn) {
      for (int top : tops) {
        const int cellBottom = std::min(top + cellHeight - 1, mask.height - 1);
        if (cellBottom > bandBottom && InkBetween(mask, remaining, bandBottom + 1, cellBottom)) consider(top, cellBottom);
      }
    }
    // The line takes every row of its cells that it read.
    const int claimEnd = std::max(std::min(bandBottom, choice.tied.front().top + cellHeight - 1), choice.tied.front().lastRow);
    std::fill(remaining.begin() + static_cast<std::ptrdiff_t>(bandTop) * mask.width,
              remaining.begin() + static_cast<std::ptrdiff_t>(claimEnd + 1) * mask.width, std::uint8_t{0});
    choices.push_back(std::move(choice));
    start = claimEnd + 1;
  }

  std::vector<int> certainTops;
  for (const auto& choice : choices) {
    if (choice.tied.size() == 1) certainTops.push_back(choice.tied.front().top);
  }
  const int pitch = LinePitch(certainTops, index.Font().lineFeed);
  RegionReading region;
  for (auto& choice : choices) {
    std::size_t pick = 0;
    if (choice.tied.size() > 1 && !certainTops.empty() && pitch > 0) {
      auto offPitch = [&](const LineReading& line) {
        const int offset = ((line.top - certainTops.front()) % pitch + pitch) % pitch;
        return std::min(offset, pitch - offset);
      };
      for (std::size_t i = 1; i < choice.tied.size(); ++i) {
        if (offPitch(choice.tied[i]) < offPitch(choice.tied[pick])) pick = i;
      }
    }
    LineReading& line = choice.tied[pick];
    region.explainedInk += line.explainedInk;
    region.unexplainedInk += line.unexplainedInk;
    region.glyphs += line.glyphs;
    region.lines.push_back(std::move(line));
  }
  return region;
}

std::vector<std::pair<PlacedGlyph, PlacedGlyph>> LayoutNeighbours(const ExactFontIndex& index, const RegionReading& region) {
  std::vector<std::pair<PlacedGlyph, PlacedGlyph>> certain, all;
  auto placed = [&](const LineItem& item) {
    const GlyphShape& shape = index.Layouts(item.classId).front();
    return PlacedGlyph{item.x, item.width, shape.firstInkColumn, shape.metrics};
  };
  auto unambiguous = [&](const LineItem& item) { return index.Layouts(item.classId).size() == 1; };
  for (const auto& line : region.lines) {
    for (std::size_t i = 1; i < line.items.size(); ++i) {
      const LineItem& a = line.items[i - 1];
      const LineItem& b = line.items[i];
      if (a.kind != LineItem::Kind::Glyph || b.kind != LineItem::Kind::Glyph) continue;
      all.emplace_back(placed(a), placed(b));
      if (unambiguous(a) && unambiguous(b)) certain.emplace_back(placed(a), placed(b));
    }
  }
  return certain.size() >= 2 ? certain : all;
}

}  // namespace vireon::exact
