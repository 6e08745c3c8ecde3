#include "recognition/classic/recognition_run.h"

#include <algorithm>
#include <cmath>

#include "recognition/classic/run_memo.h"

namespace vireon {
namespace {

// Every thickness from 1 to 5 divides this period.
constexpr std::int32_t kBoundaryPeriod = 60;
static_assert(kSelectionReach % kBoundaryPeriod == 0);

std::int32_t ToPixel(float value) {
  if (std::isnan(value)) return 0;
  const float limited = std::clamp(value, -static_cast<float>(kCoordinateLimit), static_cast<float>(kCoordinateLimit));
  // The default rounding mode rounds halves to the even neighbour.
  return static_cast<std::int32_t>(std::nearbyint(limited));
}

// Pulls [first, last] to within [lowest, highest]. An edge beyond a limit moves by a
// multiple of `period`; a range wholly beyond one limit shrinks to one position there.
void PullIn(std::int32_t& first, std::int32_t& last, std::int32_t lowest, std::int32_t highest, std::int32_t period) {
  const std::int32_t originalFirst = first;
  const std::int32_t originalLast = last;
  if (first < lowest) first = lowest - (lowest - first) % period;
  if (last > highest) last = highest + (last - highest) % period;
  if (originalLast < lowest) last = first;
  if (originalFirst > highest) first = last;
}

// A run that takes what it can from the memo, and leaves what it did there for the next run
// with the same settings, which then only replays the text, the boxes and the marks.
void Replay(const RunMemo::Outcome& done, SessionState& state, PictureSurface& screenshot, TextHolder& text) {
  state.charBoxes = done.boxes;
  for (const RunMemo::Mark& mark : done.marks) screenshot.SetPixel(mark.x, mark.y, mark.color);
  if (done.hitBlockSet) state.SetHitBlock(done.hitBlock);
  text.SetText(done.text);
}

// A run that takes what it can from the memo, and leaves what it did there for later runs
// with the same or equivalent settings, which then only replay the text, the boxes and the
// marks. The font generation is part of every key, so a memo never serves another font.
void RunWithMemo(SessionState& state, RunMemo& memo, PictureSurface& screenshot, TextHolder& text,
                 const ClassicRect& rect, ColorOrder order, const GlyphMatcher& search, RunReport* report) {
  const RecognitionSettings& settings = state.settings;
  if (const RunMemo::Outcome* done = memo.Find(screenshot, state.FontGeneration(), rect, settings, order)) {
    memo.CountReplay();
    Replay(*done, state, screenshot, text);
    if (report) {
      report->colors = done->colors;
      report->records = done->records;
    }
    return;
  }

  RunMemo::Outcome outcome;
  outcome.colors = memo.SortedCensus(screenshot, rect, settings.colorGap);
  std::optional<RunMemo::Signature> ink = memo.InkSignature(screenshot, rect, outcome.colors, order, settings);
  if (ink) ink->push_back(static_cast<std::int64_t>(state.FontGeneration()));
  if (const std::vector<CharBox>* boxes = ink ? memo.FindBoxes(*ink) : nullptr) {
    outcome.boxes = *boxes;
  } else {
    outcome.boxes = SegmentBoxes(memo.Pixels(screenshot, rect), outcome.colors, order, settings);
    if (ink) memo.StoreBoxes(*ink, outcome.boxes);
  }
  std::optional<RunMemo::Signature> box;
  if (ink) box = memo.BoxSignature(outcome.boxes, settings.colorGap);
  if (const RunMemo::Outcome* same = ink ? memo.FindEquivalent(*ink, *box) : nullptr) {
    memo.CountReplay();
    Replay(*same, state, screenshot, text);
    outcome.text = same->text;
    outcome.marks = same->marks;
    outcome.records = same->records;
    outcome.hitBlock = same->hitBlock;
    outcome.hitBlockSet = same->hitBlockSet;
  } else {
    MarkRecorder recorder(screenshot);
    const std::int32_t hitBlockBefore = state.Font().hitBlock;
    state.SetHitBlock(-1);
    outcome.text = AssembleText(state.Font(), outcome.boxes, settings.colorGap, recorder, search, &outcome.records);
    outcome.hitBlockSet = state.Font().hitBlock != -1;
    if (outcome.hitBlockSet) {
      outcome.hitBlock = state.Font().hitBlock;
    } else {
      state.SetHitBlock(hitBlockBefore);
    }
    outcome.marks = recorder.TakeMarks();
    state.charBoxes = outcome.boxes;
    text.SetText(outcome.text);
    if (ink) memo.StoreEquivalent(*ink, *box, outcome);
  }
  if (report) {
    report->colors = outcome.colors;
    report->records = outcome.records;
  }
  memo.Store(screenshot, state.FontGeneration(), rect, settings, order, std::move(outcome));
}

}  // namespace

ClassicRect OrderRectangle(float anchorX, float anchorY, float cornerX, float cornerY) {
  ClassicRect rect;
  if (anchorX > cornerX) {
    rect.left = ToPixel(cornerX);
    rect.right = ToPixel(anchorX);
  } else {
    rect.left = ToPixel(anchorX);
    rect.right = ToPixel(cornerX);
  }
  if (anchorY > cornerY) {
    rect.top = ToPixel(cornerY);
    rect.bottom = ToPixel(anchorY);
  } else {
    rect.top = ToPixel(anchorY);
    rect.bottom = ToPixel(cornerY);
  }
  return rect;
}

ClassicRect NormaliseRectangle(float anchorX, float anchorY, float cornerX, float cornerY, int surfaceWidth,
                               int surfaceHeight) {
  ClassicRect rect = OrderRectangle(anchorX, anchorY, cornerX, cornerY);
  const std::int32_t width = std::clamp(surfaceWidth, 0, kCoordinateLimit / 2);
  const std::int32_t height = std::clamp(surfaceHeight, 0, kCoordinateLimit / 2);
  PullIn(rect.left, rect.right, -kSelectionReach, width - 1 + kSelectionReach, kBoundaryPeriod);
  // Rows beyond the surface are all alike and never inside a band of their own, so their
  // number changes nothing.
  PullIn(rect.top, rect.bottom, -kSelectionReach, height - 1 + kSelectionReach, 1);
  return rect;
}

bool RunRecognition(SessionState& state, PictureSurface& screenshot, TextHolder& text, float anchorX, float anchorY,
                    ColorOrder order, float cornerX, float cornerY, RunReport* report, const GlyphMatcher* matcher) {
  screenshot.Clear();
  const ClassicRect rect =
      NormaliseRectangle(anchorX, anchorY, cornerX, cornerY, screenshot.ScaleWidth(), screenshot.ScaleHeight());
  if (report) *report = RunReport{rect, {}, {}};
  if (!state.Font().IsLoaded()) return false;

  const RecognitionSettings settings = state.settings;
  const ReferenceGlyphMatcher reference(state.Font());
  const GlyphMatcher& search = matcher ? *matcher : state.Matcher() ? *state.Matcher() : reference;
  if (state.memo != nullptr) {
    RunWithMemo(state, *state.memo, screenshot, text, rect, order, search, report);
  } else {
    ColorList colors;
    {
      const ClassicSelectionPixels pixels(screenshot, rect);
      colors = TakeClassicCensus(pixels, settings.colorGap);
      QuickSort(colors, 1, static_cast<std::int32_t>(colors.size()) - 1);
      state.charBoxes = SegmentBoxes(pixels, colors, order, settings);
    }
    std::vector<RecordOutcome>* outcomes = report ? &report->records : nullptr;
    text.SetText(AssembleText(state.Font(), state.charBoxes, settings.colorGap, screenshot, search, outcomes));
    if (report) report->colors = std::move(colors);
  }

  state.lastCornerX = cornerX;
  state.lastCornerY = cornerY;
  return true;
}

}  // namespace vireon
