#include "recognition/exact/exact_tolerant.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "recognition/exact/exact_assembly.h"
#include "recognition/exact/exact_ink_model.h"
#include "recognition/exact/exact_scale_estimate.h"
#include "recognition/exact/exact_tolerant_line.h"

namespace vireon::exact {
namespace {

// Ink choices are compared on the first lines only: this many cell heights from the first
// ink, so that the trials cost a bounded share of the reading.
constexpr int kTrialCells = 2;
// Fonts with shades draw some ink in colours barely off the background: for them a game
// pixel also counts as wholly ink from this share of the way to the ink colour on.
constexpr double kShadeShare = 0.4;
// The share of game pixels taken as background when measuring the noise on it, and the
// highest noise level believed.
constexpr double kBackgroundShare = 0.7;
constexpr int kHighestFloor = 64;
// A grid under which glyphs explain this share of the ink, net of what they get wrong,
// ends the search: the candidates come most likely first.
constexpr double kConvincing = 0.6;
// Letters in an outline, a shadow or a halo of ringing are one of the first few modes that
// stand out; each of these is also tried as the only ink.
constexpr std::size_t kSingleInkModes = 3;

// A trial may take no more than this share (1 / kTrialParts) of the reading's budget: an ink
// choice that lets noise pass for ink can match endless glyphs, and would leave the grids
// and choices after it, and the reading itself, nothing.
constexpr std::int64_t kTrialParts = 8;

// Which colour modes are ink, and from what share of the way to them a pixel is ink.
// Whether a choice takes the modes that stand out most, or one further mode alone (the
// letters inside an outline), tried only when the first kind convinces no one.
enum class Pick { Leading, Alone };

struct InkChoice {
  std::vector<bool> ink;
  double fullShare = 1.0;
  Pick pick = Pick::Leading;
};

struct Trial {
  InkChoice choice;
  LikelihoodMap grid;
  TolerantRegion reading;
  bool complete = false;  // read every row, not just the trial's
};

int FirstInkRow(const LikelihoodMap& grid) {
  for (int y = 0; y < grid.height; ++y) {
    for (int x = 0; x < grid.width; ++x) {
      if (grid.At(x, y) >= kInkThreshold) return y;
    }
  }
  return grid.height;
}

std::int64_t InkMass(const LikelihoodMap& grid, int rows) {
  std::int64_t mass = 0;
  const auto end = grid.values.begin() + static_cast<std::ptrdiff_t>(std::min(rows, grid.height)) * grid.width;
  for (auto v = grid.values.begin(); v != end; ++v) mass += *v;
  return mass;
}

// Ink explained minus what was left unexplained or explained badly, per unit of ink in the
// rows read, so that grids and ink choices of different sizes compare. Glyphs earn the
// likelihoods under their ink, not full pixels: otherwise marks of a pixel or two laid
// over half-likely noise (a background colour taken for ink) earn more than the ink holds,
// and a reading of nothing but such marks outscores the letters under another choice.
double Score(const TolerantRegion& reading, const LikelihoodMap& grid, int rows) {
  const double net = static_cast<double>(reading.explainedMass) - static_cast<double>(reading.cost);
  return net / static_cast<double>(std::max<std::int64_t>(1, InkMass(grid, rows)));
}

// The `i`th mode by contrast alone as ink.
InkChoice SingleMode(const ColorModes& modes, std::size_t i, double fullShare) {
  InkChoice choice{std::vector<bool>(modes.colors.size(), false), fullShare, i == 0 ? Pick::Leading : Pick::Alone};
  choice.ink[static_cast<std::size_t>(modes.byContrast[i])] = true;
  return choice;
}

// Every mode that stands out from the background.
std::vector<bool> TextModes(const ColorModes& modes) {
  std::vector<bool> ink(modes.colors.size(), false);
  for (int m : modes.byContrast) ink[static_cast<std::size_t>(m)] = true;
  return ink;
}

// The farthest modes from the background alone, then with the next ones (shades), and for
// fonts with shades each of these with faint ink as well.
std::vector<InkChoice> InkChoices(const ColorModes& modes, const DecodedFont& font) {
  std::vector<InkChoice> choices;
  for (std::size_t count = 1; count <= modes.byContrast.size(); ++count) {
    InkChoice choice{std::vector<bool>(modes.colors.size(), false), 1.0};
    for (std::size_t i = 0; i < count; ++i) choice.ink[static_cast<std::size_t>(modes.byContrast[i])] = true;
    choices.push_back(choice);
    if (font.bitsPerPixel > 1) choices.push_back({choice.ink, kShadeShare});
  }
  // Outlined text: the outline stands out from the background more than the letters do.
  for (std::size_t i = 1; i < std::min(modes.byContrast.size(), kSingleInkModes); ++i) {
    choices.push_back(SingleMode(modes, i, 1.0));
    if (font.bitsPerPixel > 1) choices.push_back(SingleMode(modes, i, kShadeShare));
  }
  return choices;
}

// Compression lifts the background's likelihoods a little everywhere; its level is the
// value most game pixels stay below, as most of a text picture is background.
int NoiseFloor(const LikelihoodMap& grid) {
  if (grid.values.empty()) return 0;
  std::vector<std::uint8_t> values = grid.values;
  const auto at = values.begin() + static_cast<std::ptrdiff_t>(static_cast<double>(values.size()) * kBackgroundShare);
  std::nth_element(values.begin(), at, values.end());
  return std::min<int>(*at, kHighestFloor);
}

LikelihoodMap GridLikelihoods(const SelectionPixels& selection, const ColorModes& modes, const InkChoice& choice, const PixelGrid& pixelGrid) {
  InkModel model(modes, choice.ink);
  LikelihoodMap grid = Resample(MakeLikelihoodMap(selection, model), pixelGrid);
  const int floor = NoiseFloor(grid);
  const double full = 255.0 * choice.fullShare;
  if (floor == 0 && choice.fullShare == 1.0) return grid;
  for (auto& v : grid.values) v = static_cast<std::uint8_t>(std::clamp(std::round((v - floor) * 255.0 / (full - floor)), 0.0, 255.0));
  return grid;
}

Trial TryChoice(const ExactFontIndex& index, const SelectionPixels& selection, const ColorModes& modes, const InkChoice& choice,
                const PixelGrid& pixelGrid, WorkBudget& budget) {
  Trial trial{choice, GridLikelihoods(selection, modes, choice, pixelGrid), {}, false};
  const int rowLimit = FirstInkRow(trial.grid) + kTrialCells * index.Font().cellHeight;
  trial.complete = rowLimit >= trial.grid.height;
  WorkBudget part = budget.Part(kTrialParts);
  trial.reading = ReadTolerantRegion(index, trial.grid, trial.complete ? 0 : rowLimit, part);
  budget.Charge(part);
  return trial;
}

double TrialScore(const Trial& trial, const ExactFontIndex& index) {
  const int rows = trial.complete ? trial.grid.height : FirstInkRow(trial.grid) + kTrialCells * index.Font().cellHeight;
  return Score(trial.reading, trial.grid, std::max(rows, trial.reading.rowsRead));
}

// The grid chosen and the best trial read under it, so that the reading need not try
// that ink choice again: on a large font the trials of the search can take most of the
// budget, and the reading must not end with less than the search had found.
struct GridChoice {
  PixelGrid grid;
  std::optional<Trial> trial;
  double score = -1e300;
};

// The candidate grid under which the font explains the first lines best, with all colours
// but the background as ink or only the one that stands out most (text over a shadow);
// faint ink counts for fonts with shades.
GridChoice ChooseGrid(const ExactFontIndex& index, const SelectionPixels& selection, const ColorModes& modes, const LikelihoodMap& anyInk,
                      WorkBudget& budget) {
  const std::vector<double> enlargements = CandidateEnlargements(anyInk);
  const double fullShare = index.Font().bitsPerPixel > 1 ? kShadeShare : 1.0;
  std::vector<InkChoice> choices{{TextModes(modes), fullShare}};
  if (modes.byContrast.size() > 1) {
    for (std::size_t i = 0; i < std::min(modes.byContrast.size(), kSingleInkModes); ++i) choices.push_back(SingleMode(modes, i, fullShare));
  }
  GridChoice best;
  for (double enlargement : enlargements) {
    if (budget.Spent()) break;
    const PixelGrid grid = FitGrid(anyInk, enlargement);
    for (const InkChoice& choice : choices) {
      if (choice.pick == Pick::Alone && best.score >= kConvincing) break;
      Trial trial = TryChoice(index, selection, modes, choice, grid, budget);
      const double score = TrialScore(trial, index);
      if (score > best.score) {
        best.score = score;
        best.grid = grid;
        best.trial = std::move(trial);
      }
    }
    if (best.score >= kConvincing) break;
  }
  return best;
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

// A grid moved by `offset` picture pixels, its phase kept within one game pixel of 0.
AxisGrid Shifted(AxisGrid axis, double offset) {
  axis.phase = std::fmod(axis.phase + offset, axis.scale);
  if (axis.phase < -0.5) axis.phase += axis.scale;
  if (axis.phase >= axis.scale - 0.5) axis.phase -= axis.scale;
  return axis;
}

// Emulators and recorders enlarge by whole factors; a fit within this of one, made over
// a short selection, is that factor.
constexpr double kWholeReach = 0.03;

// The grid as other selections of the picture take it: an enlargement close to a whole
// factor becomes that factor, with the phase that puts the game pixel at `anchor` (the
// middle of the ink read, where the fit is surest) where the fit put it. Over a short line
// a slightly wrong enlargement fits as well, but drifts by whole pixels across a frame.
AxisGrid Shared(AxisGrid axis, double anchor) {
  const double whole = std::round(axis.scale);
  if (whole < 1.0 || std::abs(axis.scale - whole) > kWholeReach || axis.scale == whole) return axis;
  const double middle = std::round((anchor - axis.phase) / axis.scale);
  axis.phase = axis.Centre(static_cast<int>(middle)) - middle * whole;
  axis.scale = whole;
  return Shifted(axis, 0.0);
}

PixelGrid Shifted(PixelGrid grid, double offsetX, double offsetY) {
  grid.x = Shifted(grid.x, offsetX);
  grid.y = Shifted(grid.y, offsetY);
  return grid;
}

}  // namespace

ExactReading ReadTolerant(const ExactFontIndex& index, const SelectionPixels& selection, const ExactOptions& options, WorkBudget& budget) {
  ExactReading reading;
  reading.path = ReadingPath::Tolerant;
  const ColorModes modes = FindColorModes(selection);
  if (modes.byContrast.empty()) return reading;
  reading.backgroundColors.push_back(modes.colors[static_cast<std::size_t>(modes.background)]);

  const auto left = static_cast<double>(selection.rect.left), top = static_cast<double>(selection.rect.top);
  PixelGrid pixelGrid;
  std::optional<Trial> best;
  double bestScore = -1e300;
  if (options.grid) {
    pixelGrid = Shifted(*options.grid, -left, -top);
  } else {
    InkModel anyInk(modes, TextModes(modes));
    GridChoice chosen = ChooseGrid(index, selection, modes, MakeLikelihoodMap(selection, anyInk), budget);
    pixelGrid = chosen.grid;
    best = std::move(chosen.trial);
    bestScore = chosen.score;
  }
  reading.enlargement = pixelGrid.x.scale;
  reading.scale = std::max(1, static_cast<int>(std::lround(pixelGrid.x.scale)));

  // A shadow explains nothing and drops out; shades explain the glyphs' faint pixels.
  for (const InkChoice& choice : InkChoices(modes, index.Font())) {
    if (budget.Spent() && best) break;
    if (choice.pick == Pick::Alone && bestScore >= kConvincing) break;
    if (best && choice.ink == best->choice.ink && choice.fullShare == best->choice.fullShare) continue;
    Trial trial = TryChoice(index, selection, modes, choice, pixelGrid, budget);
    const double score = TrialScore(trial, index);
    if (score > bestScore) {
      bestScore = score;
      best = std::move(trial);
    }
  }
  if (!best) return reading;
  if (!best->complete && !budget.Spent()) {
    // Cut short by the budget, the whole reading may hold less than the trial's lines.
    TolerantRegion whole = ReadTolerantRegion(index, best->grid, 0, budget);
    if (!budget.Spent() || whole.region.explainedInk > best->reading.region.explainedInk) best->reading = std::move(whole);
  }

  const SelectionGrid grid = PictureGrid(selection, pixelGrid, best->grid);
  const RegionReading& region = best->reading.region;
  const GlyphMetrics space = index.SpaceGlyph() ? index.Shape(*index.SpaceGlyph()).metrics : index.Font().defaultMetrics;
  const LayoutRule rule = EstimateRule(LayoutNeighbours(index, region), space);
  for (std::size_t m = 0; m < modes.colors.size(); ++m) {
    if (best->choice.ink[m]) reading.inkColors.push_back(modes.colors[m]);
  }
  reading.layout = rule;
  reading.explainedInk = region.explainedInk;
  reading.unexplainedInk = region.unexplainedInk;
  AssembleReading(index, grid, region, rule, options, reading);
  SetConfidences(best->reading.confidences, reading);
  PixelRect ink{0, 0, -1, -1};
  for (const ExactCharacter& character : reading.characters) {
    for (const InkPoint& point : character.ink) ink = ink.UnitedWith(PixelRect{point.x, point.y, point.x, point.y});
  }
  PixelGrid shared = pixelGrid;
  if (!ink.Empty()) {
    shared.x = Shared(shared.x, (ink.left + ink.right) / 2.0 - left);
    shared.y = Shared(shared.y, (ink.top + ink.bottom) / 2.0 - top);
  }
  reading.grid = Shifted(shared, left, top);
  return reading;
}

}  // namespace vireon::exact
