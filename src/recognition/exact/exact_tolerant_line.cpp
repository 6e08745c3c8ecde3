#include "recognition/exact/exact_tolerant_line.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace vireon::exact {
namespace {

// Pixels whose likelihood lies this close to the threshold are unsure; at most
// kUnsureBits of them per column are tried both ways when looking glyphs up.
constexpr int kUnsureReach = 80;
constexpr int kUnsureBits = 4;
// Trie nodes visited from one starting column, at most.
constexpr int kWalkBudget = 1024;
// A glyph is taken only while it disagrees with at most this share of its ink.
constexpr double kWorstMismatch = 0.5;
// Unexplained ink below this many game pixels is noise, not a character.
constexpr int kNoiseInk = 3;
// A glyph whose ink spans no more than this share of the cell's rows (one quarter), or a
// single column, is a speck.
constexpr int kSpeckShare = 4;
// Where a line's cell top is in doubt, the candidates are compared over this many cell
// widths from the line's first ink.
constexpr int kProbeCells = 3;
constexpr std::int64_t kUnreached = std::numeric_limits<std::int64_t>::max() / 4;
// The noise of a line is this share of the way up its glyphs' disagreeing pixels, sorted
// by how far they disagree: most disagreement on a blurred line is noise, a few outliers
// may be a wrong glyph.
constexpr double kNoiseRank = 0.9;

// Compression leaves likelihoods a little off 0 and 255 everywhere; only what goes beyond
// kNoise counts against a reading.
constexpr int kNoise = 40;
int Excess(int distance) { return std::max(0, distance - kNoise); }

// Every glyph taken costs two pixels' worth of plain ink (255 less the noise, each): ink
// tiled by many small glyphs costs more than the same ink read as a few letters, and a
// glyph must explain more than a pixel or two of noise to be read at all. A full stop on
// a blurred line still pays its way.
constexpr std::int64_t kGlyphCost = 2 * (255 - kNoise);

struct Column {
  ColumnMask ink = 0;
  std::vector<ColumnMask> variants;  // ink with unsure pixels flipped, ink itself first
  int mass = 0;                      // sum of likelihoods beyond the noise
};

struct Candidate {
  int classId = 0;
  int x = 0;
  int end = 0;
  std::int64_t mismatch = 0;
};

class TolerantLine {
 public:
  // Reads the columns from `from` up to `to`; the others count as blank.
  TolerantLine(const ExactFontIndex& index, const LikelihoodMap& grid, int top, int from, int to, WorkBudget& budget)
      : index_(index), grid_(grid), top_(top), height_(index.Font().cellHeight), budget_(budget) {
    columns_.resize(static_cast<std::size_t>(grid.width));
    budget_.Spend(std::max(0, to - from));
    for (int x = from; x < to; ++x) columns_[static_cast<std::size_t>(x)] = MakeColumn(x);
  }

  LineReading Read(std::vector<double>& confidences, std::int64_t& cost, std::int64_t& explainedMass) {
    for (int x = 0; x < grid_.width && !budget_.Spent(); ++x) {
      if (columns_[static_cast<std::size_t>(x)].variants.size() > 1 || Ink(x) != 0) Walk(x);
    }
    return Solve(confidences, cost, explainedMass);
  }

  ColumnMask Ink(int x) const { return columns_[static_cast<std::size_t>(x)].ink; }

 private:
  int Value(int x, int r) const {
    const int y = top_ + r;
    return y < 0 || y >= grid_.height ? 0 : grid_.At(x, y);
  }

  Column MakeColumn(int x) const {
    Column column;
    std::vector<std::pair<int, int>> unsure;  // distance from the threshold, row
    for (int r = 0; r < height_; ++r) {
      const int v = Value(x, r);
      column.mass += Excess(v);
      if (v >= kInkThreshold) column.ink |= ColumnMask{1} << r;
      if (std::abs(v - kInkThreshold) < kUnsureReach) unsure.emplace_back(std::abs(v - kInkThreshold), r);
    }
    std::sort(unsure.begin(), unsure.end());
    if (unsure.size() > static_cast<std::size_t>(kUnsureBits)) unsure.resize(kUnsureBits);
    for (unsigned subset = 0; subset < (1u << unsure.size()); ++subset) {
      ColumnMask variant = column.ink;
      for (std::size_t b = 0; b < unsure.size(); ++b) {
        if (subset >> b & 1) variant ^= ColumnMask{1} << unsure[b].second;
      }
      column.variants.push_back(variant);
    }
    return column;
  }

  // How far a glyph column is from the likelihoods: every pixel costs its distance from
  // the glyph's 0 or 255 there, less what noise alone makes.
  std::int64_t Mismatch(int x, ColumnMask glyphColumn) const {
    std::int64_t cost = columns_[static_cast<std::size_t>(x)].mass;
    for (ColumnMask bits = glyphColumn; bits != 0; bits &= bits - 1) {
      const int v = Value(x, std::countr_zero(bits));
      cost += Excess(255 - v) - Excess(v);
    }
    return cost;
  }

  void Walk(int x) {
    struct Step {
      int node;
      int depth;
    };
    std::vector<Step> stack{{ExactFontIndex::kRoot, 0}};
    int visits = 0;
    while (!stack.empty() && visits < kWalkBudget) {
      const Step step = stack.back();
      stack.pop_back();
      const int at = x + step.depth;
      if (at >= grid_.width) continue;
      if (!budget_.Spend(static_cast<std::int64_t>(columns_[static_cast<std::size_t>(at)].variants.size()))) return;
      for (ColumnMask variant : columns_[static_cast<std::size_t>(at)].variants) {
        if (variant == 0 && step.depth == 0) continue;
        const int child = index_.Child(step.node, variant);
        if (child < 0) continue;
        ++visits;
        for (int classId : index_.Terminals(child)) AddCandidate(classId, x, at + 1);
        stack.push_back({child, step.depth + 1});
      }
    }
  }

  // What each candidate holds: itself and its place in the list by column.
  static constexpr std::size_t kCandidateBytes = sizeof(Candidate) + sizeof(int);

  void AddCandidate(int classId, int x, int end) {
    if (!budget_.Spend(end - x)) return;
    const GlyphClass& glyphClass = index_.Classes()[static_cast<std::size_t>(classId)];
    std::int64_t mismatch = 0;
    for (int j = 0; j < end - x; ++j) mismatch += Mismatch(x + j, glyphClass.columns[static_cast<std::size_t>(j)]);
    if (static_cast<double>(mismatch) > kWorstMismatch * 255 * glyphClass.inkCount) return;
    if (!budget_.HoldsCandidates((candidates_.size() + 1) * kCandidateBytes)) return;
    candidates_.push_back({classId, x, end, mismatch});
  }

  LineReading Solve(std::vector<double>& confidences, std::int64_t& cost, std::int64_t& explainedMass) {
    const int width = grid_.width;
    std::vector<std::int64_t> best(static_cast<std::size_t>(width) + 1, kUnreached);
    std::vector<int> via(static_cast<std::size_t>(width) + 1, -1);  // candidate id, or -1 for an unexplained column
    std::vector<std::vector<int>> startingAt(static_cast<std::size_t>(width));
    for (int id = 0; id < static_cast<int>(candidates_.size()); ++id) startingAt[static_cast<std::size_t>(candidates_[static_cast<std::size_t>(id)].x)].push_back(id);
    best[0] = 0;
    for (int x = 0; x < width; ++x) {
      const std::int64_t here = best[static_cast<std::size_t>(x)];
      const std::int64_t skip = here + columns_[static_cast<std::size_t>(x)].mass;
      if (skip < best[static_cast<std::size_t>(x) + 1]) {
        best[static_cast<std::size_t>(x) + 1] = skip;
        via[static_cast<std::size_t>(x) + 1] = -1;
      }
      for (int id : startingAt[static_cast<std::size_t>(x)]) {
        const Candidate& c = candidates_[static_cast<std::size_t>(id)];
        const std::int64_t total = here + c.mismatch + kGlyphCost;
        if (total < best[static_cast<std::size_t>(c.end)]) {
          best[static_cast<std::size_t>(c.end)] = total;
          via[static_cast<std::size_t>(c.end)] = id;
        }
      }
    }
    cost = best[static_cast<std::size_t>(width)];
    std::vector<int> chain;
    for (int x = width; x > 0;) {
      const int id = via[static_cast<std::size_t>(x)];
      if (id < 0) {
        --x;
        continue;
      }
      chain.push_back(id);
      x = candidates_[static_cast<std::size_t>(id)].x;
    }
    std::reverse(chain.begin(), chain.end());
    const bool noiseLine = DropSpecks(chain, cost);
    const std::int64_t noise = LineNoise(chain);

    LineReading reading;
    reading.top = top_;
    for (const Column& column : columns_) reading.columns.push_back(column.ink);
    int covered = 0;
    for (int id : chain) {
      const Candidate& c = candidates_[static_cast<std::size_t>(id)];
      AddUnexplained(reading, covered, c.x);
      const GlyphClass& glyphClass = index_.Classes()[static_cast<std::size_t>(c.classId)];
      reading.items.push_back({LineItem::Kind::Glyph, c.classId, c.x, c.end - c.x, LookAlikes(c, noise, startingAt)});
      ++reading.glyphs;
      reading.explainedInk += glyphClass.inkCount;
      explainedMass += MassUnder(c);
      confidences.push_back(std::clamp(1.0 - static_cast<double>(c.mismatch) / (255.0 * glyphClass.inkCount), 0.0, 1.0));
      covered = c.end;
    }
    if (noiseLine) {
      // Ink that only specks fitted is noise, or ink under a wrongly placed line: it is no
      // line of text and makes no placeholders, but counts as unexplained.
      for (int x = 0; x < width; ++x) reading.unexplainedInk += std::popcount(Ink(x));
      return reading;
    }
    AddUnexplained(reading, covered, width);
    return reading;
  }

  // Whether a glyph's ink is so thin or so plain that noise takes its shape: dots, accents
  // and bars spanning few of the cell's rows, strokes one column wide (a vertical bar, CJK
  // stroke, Latin l without a foot) that tile any blot column by column, and solid
  // rectangles (block elements, filled squares) that a box taken for ink draws as readily.
  bool Speck(int classId) const {
    const GlyphClass& glyphClass = index_.Classes()[static_cast<std::size_t>(classId)];
    if (glyphClass.columns.size() == 1) return true;
    ColumnMask rows = 0;
    for (ColumnMask column : glyphClass.columns) rows |= column;
    const int span = rows == 0 ? 0 : 64 - std::countl_zero(rows) - std::countr_zero(rows);
    if (span * kSpeckShare <= height_) return true;
    const ColumnMask run = rows >> std::countr_zero(rows);
    const bool oneRun = (run & (run + 1)) == 0;
    return oneRun && std::all_of(glyphClass.columns.begin(), glyphClass.columns.end(), [rows](ColumnMask column) { return column == rows; });
  }

  // Specks are read only beside letters, one at a time: on a line they alone explain, or
  // in a run of specks that touch (marks tiling a blot that no letter explains, a row of
  // marks along the cells' bottom under a wrongly placed line), they explain nothing, and
  // their columns are left unexplained, in `cost` too. True when specks alone were found.
  bool DropSpecks(std::vector<int>& chain, std::int64_t& cost) const {
    std::vector<bool> speck(chain.size()), drop(chain.size(), false);
    bool letter = false;
    for (std::size_t i = 0; i < chain.size(); ++i) {
      speck[i] = Speck(candidates_[static_cast<std::size_t>(chain[i])].classId);
      letter = letter || !speck[i];
    }
    for (std::size_t i = 0; i < chain.size(); ++i) {
      if (!speck[i]) continue;
      std::size_t end = i + 1;
      while (end < chain.size() && speck[end] &&
             candidates_[static_cast<std::size_t>(chain[end])].x <= candidates_[static_cast<std::size_t>(chain[end - 1])].end) {
        ++end;
      }
      if (!letter || end - i > 1) std::fill(drop.begin() + static_cast<std::ptrdiff_t>(i), drop.begin() + static_cast<std::ptrdiff_t>(end), true);
      i = end - 1;
    }
    std::vector<int> kept;
    for (std::size_t i = 0; i < chain.size(); ++i) {
      const Candidate& c = candidates_[static_cast<std::size_t>(chain[i])];
      if (!drop[i]) {
        kept.push_back(chain[i]);
        continue;
      }
      cost -= c.mismatch + kGlyphCost;
      for (int x = c.x; x < c.end; ++x) cost += columns_[static_cast<std::size_t>(x)].mass;
    }
    chain = std::move(kept);
    return !letter && !speck.empty();
  }

  // How far one pixel of the line disagrees with its reading through noise alone: glyph
  // pixels against the glyphs, the others against blank.
  std::int64_t LineNoise(const std::vector<int>& chain) const {
    std::vector<ColumnMask> read(static_cast<std::size_t>(grid_.width), 0);
    for (int id : chain) {
      const Candidate& c = candidates_[static_cast<std::size_t>(id)];
      for (int x = c.x; x < c.end; ++x) read[static_cast<std::size_t>(x)] = ColumnAt(c, x);
    }
    std::vector<int> disagreements;
    for (int x = 0; x < grid_.width; ++x) {
      if (columns_[static_cast<std::size_t>(x)].mass == 0 && read[static_cast<std::size_t>(x)] == 0) continue;
      for (int r = 0; r < height_; ++r) {
        const int v = Value(x, r);
        const int disagreement = read[static_cast<std::size_t>(x)] >> r & 1 ? Excess(255 - v) : Excess(v);
        if (disagreement > 0) disagreements.push_back(disagreement);
      }
    }
    if (disagreements.empty()) return 0;
    const auto at = disagreements.begin() + static_cast<std::ptrdiff_t>(kNoiseRank * static_cast<double>(disagreements.size() - 1));
    std::nth_element(disagreements.begin(), at, disagreements.end());
    return *at;
  }

  // The candidates starting within kLookAlikePixels columns of `chosen` whose ink differs
  // from its own in at most kLookAlikePixels pixels, and whose extra disagreement with the
  // picture over the columns of both is no more than the line's noise on each of those
  // pixels: the picture cannot tell them apart.
  std::vector<LineItem::LookAlike> LookAlikes(const Candidate& chosen, std::int64_t noise, const std::vector<std::vector<int>>& startingAt) const {
    std::vector<LineItem::LookAlike> found;
    const int from = std::max(0, chosen.x - kLookAlikePixels), to = std::min(grid_.width, chosen.x + kLookAlikePixels + 1);
    for (int start = from; start < to; ++start) {
      for (int id : startingAt[static_cast<std::size_t>(start)]) {
        const Candidate& other = candidates_[static_cast<std::size_t>(id)];
        if (other.classId == chosen.classId) continue;
        const int left = std::min(chosen.x, other.x), right = std::max(chosen.end, other.end);
        int differing = 0;
        std::int64_t chosenCost = chosen.mismatch, otherCost = other.mismatch;
        for (int x = left; x < right && differing <= kLookAlikePixels; ++x) {
          const ColumnMask a = ColumnAt(chosen, x), b = ColumnAt(other, x);
          differing += std::popcount(a ^ b);
          // Columns outside a candidate count as left unexplained.
          if (x < chosen.x || x >= chosen.end) chosenCost += columns_[static_cast<std::size_t>(x)].mass;
          if (x < other.x || x >= other.end) otherCost += columns_[static_cast<std::size_t>(x)].mass;
        }
        if (differing > kLookAlikePixels || otherCost - chosenCost > differing * noise) continue;
        const bool seen = std::any_of(found.begin(), found.end(), [&](const auto& l) { return l.classId == other.classId; });
        if (!seen) found.push_back({other.classId, other.x, other.end - other.x});
      }
    }
    return found;
  }

  std::int64_t MassUnder(const Candidate& candidate) const {
    std::int64_t mass = 0;
    for (int x = candidate.x; x < candidate.end; ++x) {
      for (ColumnMask bits = ColumnAt(candidate, x); bits != 0; bits &= bits - 1) mass += Value(x, std::countr_zero(bits));
    }
    return mass;
  }

  ColumnMask ColumnAt(const Candidate& candidate, int x) const {
    if (x < candidate.x || x >= candidate.end) return 0;
    return index_.Classes()[static_cast<std::size_t>(candidate.classId)].columns[static_cast<std::size_t>(x - candidate.x)];
  }

  // Runs of columns with ink between glyphs; blank columns part them.
  void AddUnexplained(LineReading& reading, int from, int to) const {
    for (int x = from; x < to;) {
      if (Ink(x) == 0) {
        ++x;
        continue;
      }
      int end = x, ink = 0;
      while (end < to && Ink(end) != 0) ink += std::popcount(Ink(end++));
      if (ink >= kNoiseInk) {
        reading.items.push_back({LineItem::Kind::Unexplained, -1, x, end - x, {}});
        reading.unexplainedInk += ink;
      }
      x = end;
    }
  }

  const ExactFontIndex& index_;
  const LikelihoodMap& grid_;
  int top_;
  int height_;
  WorkBudget& budget_;
  std::vector<Column> columns_;
  std::vector<Candidate> candidates_;
};

bool RowHasInk(const LikelihoodMap& grid, int y) {
  for (int x = 0; x < grid.width; ++x) {
    if (grid.At(x, y) >= kInkThreshold) return true;
  }
  return false;
}

int FirstInkColumn(const LikelihoodMap& grid, int top, int bottom) {
  int first = grid.width;
  for (int y = top; y <= bottom; ++y) {
    for (int x = 0; x < first; ++x) {
      if (grid.At(x, y) >= kInkThreshold) first = x;
    }
  }
  return first == grid.width ? 0 : first;
}


// The lowest grid row that the ink of the line's glyphs covers, or -1.
int LowestGlyphRow(const ExactFontIndex& index, const LineReading& line) {
  int lowest = -1;
  for (const LineItem& item : line.items) {
    if (item.kind != LineItem::Kind::Glyph) continue;
    for (ColumnMask column : index.Classes()[static_cast<std::size_t>(item.classId)].columns) {
      if (column != 0) lowest = std::max(lowest, line.top + 63 - std::countl_zero(column));
    }
  }
  return lowest;
}

}  // namespace

TolerantRegion ReadTolerantRegion(const ExactFontIndex& index, const LikelihoodMap& grid, int rowLimit, WorkBudget& budget) {
  const int cellHeight = index.Font().cellHeight;
  const int rows = rowLimit > 0 ? std::min(rowLimit, grid.height) : grid.height;
  LikelihoodMap remaining = grid;
  TolerantRegion result;
  for (int start = 0; start < rows && !budget.Spent();) {
    int bandTop = start;
    while (bandTop < rows && !RowHasInk(remaining, bandTop)) ++bandTop;
    if (bandTop >= rows) break;
    int bandBottom = bandTop;
    while (bandBottom + 1 < grid.height && RowHasInk(remaining, bandBottom + 1)) ++bandBottom;

    // The tops are compared on the line's first few glyphs only, then the best one reads
    // the whole line.
    const int probeFrom = FirstInkColumn(remaining, bandTop, bandBottom);
    const int probeTo = std::min(grid.width, probeFrom + kProbeCells * index.Font().cellWidth);
    int bestTop = 0;
    std::int64_t bestProbe = kUnreached;
    for (int top : CandidateTops(index, bandTop, bandBottom)) {
      std::vector<double> confidences;
      std::int64_t cost = 0, mass = 0;
      TolerantLine(index, remaining, top, probeFrom, probeTo, budget).Read(confidences, cost, mass);
      if (cost < bestProbe) {
        bestProbe = cost;
        bestTop = top;
      }
    }
    std::vector<double> bestConfidences;
    std::int64_t bestCost = 0, bestMass = 0;
    LineReading bestLine = TolerantLine(index, remaining, bestTop, 0, grid.width, budget).Read(bestConfidences, bestCost, bestMass);
    // The line takes the rows of its band and every row its glyphs' ink reaches: marks
    // apart from their letters (a diaeresis over a line of small letters, a dot below) make
    // no line of their own.
    const int claimEnd = std::min(grid.height - 1, std::max(std::min(bandBottom, bestLine.top + cellHeight - 1), LowestGlyphRow(index, bestLine)));
    std::fill(remaining.values.begin() + static_cast<std::ptrdiff_t>(bandTop) * grid.width,
              remaining.values.begin() + static_cast<std::ptrdiff_t>(claimEnd + 1) * grid.width, std::uint8_t{0});
    result.cost += bestCost;
    result.explainedMass += bestMass;
    result.region.explainedInk += bestLine.explainedInk;
    result.region.unexplainedInk += bestLine.unexplainedInk;
    result.region.glyphs += bestLine.glyphs;
    // A band of noise is no line.
    if (!bestLine.items.empty()) result.region.lines.push_back(std::move(bestLine));
    result.confidences.insert(result.confidences.end(), bestConfidences.begin(), bestConfidences.end());
    start = claimEnd + 1;
    result.rowsRead = start;
  }
  return result;
}

}  // namespace vireon::exact
