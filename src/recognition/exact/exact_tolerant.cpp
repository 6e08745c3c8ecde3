#include "exact_tolerant.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <cstdio>
#include <cstdlib>

#include "exact_assembly.h"
#include "exact_ink_model.h"
#include "exact_scale_estimate.h"
#include "exact_tolerant_line.h"

namespace vireon::exact {
namespace {

// Ink models are compared on the first lines only: this many cell heights from the first
// ink, so that the trials cost a bounded share of the reading.
constexpr int kTrialCells = 2;

struct Trial {
  std::vector<bool> ink;
  LikelihoodMap grid;
  TolerantRegion reading;
  bool complete = false;  // read every row, not just the trial's
};

// Ink explained minus what was left unexplained or explained badly, in likelihood units.
std::int64_t Score(const TolerantRegion& reading) { return std::int64_t{255} * reading.region.explainedInk - reading.cost; }

int FirstInkRow(const LikelihoodMap& grid) {
  for (int y = 0; y < grid.height; ++y) {
    for (int x = 0; x < grid.width; ++x) {
      if (grid.At(x, y) >= kInkThreshold) return y;
    }
  }
  return grid.height;
}

Trial TryModel(const ExactFontIndex& index, const SelectionPixels& selection, const ColorModes& modes, std::size_t inkModes,
               const PixelGrid& pixelGrid, int rowLimit) {
  Trial trial;
  trial.ink.assign(modes.colors.size(), false);
  for (std::size_t i = 0; i < inkModes; ++i) trial.ink[static_cast<std::size_t>(modes.byContrast[i])] = true;
  InkModel model(modes, trial.ink);
  trial.grid = Resample(MakeLikelihoodMap(selection, model), pixelGrid);
  trial.complete = rowLimit <= 0 || rowLimit >= trial.grid.height;
  trial.reading = ReadTolerantRegion(index, trial.grid, trial.complete ? 0 : rowLimit);
  return trial;
}

// The picture pixels each game pixel covers, for marking and for the layout steps.
SelectionGrid PictureGrid(const SelectionPixels& selection, const PixelGrid& pixelGrid, const LikelihoodMap& grid) {
  SelectionGrid out;
  out.width = grid.width;
  out.height = grid.height;
  out.scale = std::max(1, static_cast<int>(std::lround(pixelGrid.x.scale)));
  auto spans = [](const AxisGrid& axis, int cells, int length, int offset, std::vector<int>& start, std::vector<int>& size) {
    auto edge = [&](int i) { return std::clamp(static_cast<int>(std::ceil(axis.Centre(i) - axis.scale / 2 - 1e-9)), 0, length); };
    for (int i = 0; i < cells; ++i) {
      start.push_back(offset + edge(i));
      size.push_back(std::max(0, (i + 1 < cells ? edge(i + 1) : length) - edge(i)));
    }
  };
  spans(pixelGrid.x, grid.width, selection.rect.Width(), selection.rect.left, out.columnStart, out.columnWidth);
  spans(pixelGrid.y, grid.height, selection.rect.Height(), selection.rect.top, out.rowStart, out.rowHeight);
  out.colors.reserve(static_cast<std::size_t>(grid.width) * static_cast<std::size_t>(grid.height));
  for (int y = 0; y < grid.height; ++y) {
    const int py = std::clamp(static_cast<int>(std::lround(pixelGrid.y.Centre(y))), 0, selection.rect.Height() - 1);
    for (int x = 0; x < grid.width; ++x) {
      const int px = std::clamp(static_cast<int>(std::lround(pixelGrid.x.Centre(x))), 0, selection.rect.Width() - 1);
      out.colors.push_back(selection.At(px, py));
    }
  }
  return out;
}

// Glyphs take their own confidence; a placeholder has none; a space is as sure as the
// less sure of the glyphs it stands between.
void SetConfidences(const std::vector<double>& glyphConfidences, ExactReading& reading) {
  std::size_t next = 0;
  for (ExactCharacter& c : reading.characters) {
    if (c.kind == ExactCharacter::Kind::Glyph) c.confidence = next < glyphConfidences.size() ? glyphConfidences[next++] : 0.0;
    if (c.kind == ExactCharacter::Kind::Placeholder) c.confidence = 0.0;
  }
  auto& characters = reading.characters;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    if (characters[i].kind != ExactCharacter::Kind::Space) continue;
    double sure = 1.0;
    for (std::size_t j = i; j-- > 0 && characters[j].line == characters[i].line;) {
      if (characters[j].kind == ExactCharacter::Kind::Space) continue;
      sure = std::min(sure, characters[j].confidence);
      break;
    }
    for (std::size_t j = i + 1; j < characters.size() && characters[j].line == characters[i].line; ++j) {
      if (characters[j].kind == ExactCharacter::Kind::Space) continue;
      sure = std::min(sure, characters[j].confidence);
      break;
    }
    characters[i].confidence = sure;
  }
}

// The likelihood units of ink in the first `rows` rows.
std::int64_t InkMass(const LikelihoodMap& grid, int rows) {
  std::int64_t mass = 0;
  const auto end = grid.values.begin() + static_cast<std::ptrdiff_t>(std::min(rows, grid.height)) * grid.width;
  for (auto v = grid.values.begin(); v != end; ++v) mass += *v;
  return mass;
}

// The candidate grid under which the font explains the first lines best, for each unit
// of ink (grids of different sizes hold different amounts).
PixelGrid ChooseGrid(const ExactFontIndex& index, const LikelihoodMap& anyInk) {
  const std::vector<PixelGrid> grids = CandidatePixelGrids(anyInk);
  PixelGrid best = grids.front();
  double bestScore = -1e300;
  for (const PixelGrid& grid : grids) {
    const LikelihoodMap resampled = Resample(anyInk, grid);
    const int rowLimit = FirstInkRow(resampled) + kTrialCells * index.Font().cellHeight;
    const double score = static_cast<double>(Score(ReadTolerantRegion(index, resampled, rowLimit))) /
                         static_cast<double>(std::max<std::int64_t>(1, InkMass(resampled, rowLimit)));
    if (getenv("DBG16")) fprintf(stderr, "grid %.4f %.3f / %.4f %.3f score %f\n", grid.x.scale, grid.x.phase, grid.y.scale, grid.y.phase, score);
    if (score > bestScore) {
      bestScore = score;
      best = grid;
    }
  }
  return best;
}

}  // namespace

ExactReading ReadTolerant(const ExactFontIndex& index, const SelectionPixels& selection, const ExactOptions& options) {
  ExactReading reading;
  reading.path = ReadingPath::Tolerant;
  const ColorModes modes = FindColorModes(selection);
  if (modes.colors.size() < 2) return reading;
  reading.backgroundColors.push_back(modes.colors[static_cast<std::size_t>(modes.background)]);

  InkModel anyInk(modes, [&] {
    std::vector<bool> ink(modes.colors.size(), true);
    ink[static_cast<std::size_t>(modes.background)] = false;
    return ink;
  }());
  const LikelihoodMap anyInkMap = MakeLikelihoodMap(selection, anyInk);
  const PixelGrid pixelGrid = ChooseGrid(index, anyInkMap);
  reading.enlargement = pixelGrid.x.scale;
  reading.scale = std::max(1, static_cast<int>(std::lround(pixelGrid.x.scale)));

  // Which modes are ink: the farthest from the background alone, then with the next ones
  // (shades), as long as that explains more; a shadow explains nothing and drops out.
  const std::size_t inkChoices = modes.byContrast.size();
  const int rowLimit = inkChoices > 1 ? FirstInkRow(Resample(anyInkMap, pixelGrid)) + kTrialCells * index.Font().cellHeight : 0;
  std::optional<Trial> best;
  for (std::size_t inkModes = 1; inkModes <= inkChoices; ++inkModes) {
    Trial trial = TryModel(index, selection, modes, inkModes, pixelGrid, rowLimit);
    if (!best || Score(trial.reading) > Score(best->reading)) best = std::move(trial);
  }
  if (!best) return reading;
  if (!best->complete) best->reading = ReadTolerantRegion(index, best->grid, 0);

  const SelectionGrid grid = PictureGrid(selection, pixelGrid, best->grid);
  const RegionReading& region = best->reading.region;
  const GlyphMetrics space = index.SpaceGlyph() ? index.Shape(*index.SpaceGlyph()).metrics : index.Font().defaultMetrics;
  const LayoutRule rule = EstimateRule(LayoutNeighbours(index, region), space);
  for (std::size_t m = 0; m < modes.colors.size(); ++m) {
    if (best->ink[m]) reading.inkColors.push_back(modes.colors[m]);
  }
  reading.layout = rule;
  reading.explainedInk = region.explainedInk;
  reading.unexplainedInk = region.unexplainedInk;
  AssembleReading(index, grid, region, rule, options, reading);
  SetConfidences(best->reading.confidences, reading);
  return reading;
}

}  // namespace vireon::exact
