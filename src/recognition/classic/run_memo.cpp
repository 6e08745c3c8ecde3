#include "recognition/classic/run_memo.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace vireon {

RunMemo::Key RunMemo::MakeKey(const PictureSurface& surface, std::uint64_t fontGeneration, const ClassicRect& rect,
                              const RecognitionSettings& settings, ColorOrder order) {
  return Key{&surface,           fontGeneration,        rect.left,           rect.top,
             rect.right,         rect.bottom,           settings.thickness,  settings.colorGap,
             settings.colorCount, static_cast<int>(order)};
}

const RunMemo::Outcome* RunMemo::Find(const PictureSurface& surface, std::uint64_t fontGeneration,
                                      const ClassicRect& rect, const RecognitionSettings& settings,
                                      ColorOrder order) const {
  const auto found = outcomes_.find(MakeKey(surface, fontGeneration, rect, settings, order));
  return found == outcomes_.end() ? nullptr : &found->second;
}

void RunMemo::Store(const PictureSurface& surface, std::uint64_t fontGeneration, const ClassicRect& rect,
                    const RecognitionSettings& settings, ColorOrder order, Outcome outcome) {
  outcomes_.insert_or_assign(MakeKey(surface, fontGeneration, rect, settings, order), std::move(outcome));
}

const ClassicSelectionPixels& RunMemo::Pixels(const PictureSurface& surface, const ClassicRect& rect) {
  if (!pixels_ || pixelsSurface_ != &surface || !(pixelsRect_ == rect)) {
    pixels_ = std::make_unique<ClassicSelectionPixels>(surface, rect);
    pixelsSurface_ = &surface;
    pixelsRect_ = rect;
    census_.clear();
    distinctTaken_ = false;
    distinct_.clear();
    tooManyColors_ = false;
    boxesByInk_.clear();
    outcomesByEquivalence_.clear();
  }
  return *pixels_;
}

const ColorList& RunMemo::SortedCensus(const PictureSurface& surface, const ClassicRect& rect, std::int32_t colorGap) {
  const ClassicSelectionPixels& pixels = Pixels(surface, rect);
  auto found = census_.find(colorGap);
  if (found == census_.end()) {
    ColorList colors = TakeClassicCensus(pixels, colorGap);
    QuickSort(colors, 1, static_cast<std::int32_t>(colors.size()) - 1);
    found = census_.emplace(colorGap, std::move(colors)).first;
  }
  return found->second;
}

namespace {

constexpr std::int64_t kNotInk = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kInkWithoutColor = kNotInk + 1;
constexpr Color kNoColorHit = std::numeric_limits<Color>::min();

}  // namespace

std::optional<RunMemo::Signature> RunMemo::InkSignature(const PictureSurface& surface, const ClassicRect& rect,
                                                        const ColorList& colors, ColorOrder order,
                                                        const RecognitionSettings& settings) {
  const ClassicSelectionPixels& pixels = Pixels(surface, rect);
  if (!distinctTaken_) {
    distinctTaken_ = true;
    std::unordered_set<Color> seen;
    if (!pixels.HasInside() || pixels.HasOutsideColumns() || rect.top < pixels.InsideTop() ||
        rect.bottom > pixels.InsideBottom()) {
      seen.insert(kOutside);
    }
    for (std::int32_t y = pixels.InsideTop(); pixels.HasInside() && y <= pixels.InsideBottom() && !tooManyColors_; ++y) {
      for (const Color pixel : pixels.InsideRow(y)) {
        seen.insert(pixel);
        if (seen.size() > kMostSignatureColors) {
          tooManyColors_ = true;
          break;
        }
      }
    }
    if (!tooManyColors_) {
      distinct_.assign(seen.begin(), seen.end());
      std::sort(distinct_.begin(), distinct_.end());
    }
  }
  if (tooManyColors_) return std::nullopt;

  const InkWalk walk(colors, order, settings.colorCount, settings.colorGap);
  Signature signature{settings.thickness};
  signature.reserve(distinct_.size() + 1);
  for (const Color value : distinct_) {
    Color boxColor = kNoColorHit;
    if (!walk.Test(value, boxColor)) {
      signature.push_back(kNotInk);
    } else {
      signature.push_back(boxColor == kNoColorHit ? kInkWithoutColor : boxColor);
    }
  }
  return signature;
}

RunMemo::Signature RunMemo::BoxSignature(const std::vector<CharBox>& boxes, std::int32_t colorGap) const {
  std::vector<Color> boxColors;
  for (std::size_t i = 1; i < boxes.size(); ++i) {
    if (!boxes[i].IsLineBreak()) boxColors.push_back(boxes[i].color);
  }
  std::sort(boxColors.begin(), boxColors.end());
  boxColors.erase(std::unique(boxColors.begin(), boxColors.end()), boxColors.end());
  // A box reads the selection's colours and, where boxes overlap, the marks of earlier boxes.
  std::vector<Color> readable = distinct_;
  for (const Color color : boxColors) readable.push_back(MarkColor(color));
  Signature signature;
  for (const Color color : boxColors) {
    const ColorBounds bounds = BoundsAround(color, colorGap);
    signature.push_back(color);
    for (const Color value : readable) signature.push_back(bounds.Contains(value) ? 1 : 0);
  }
  return signature;
}

const std::vector<CharBox>* RunMemo::FindBoxes(const Signature& ink) const {
  const auto found = boxesByInk_.find(ink);
  return found == boxesByInk_.end() ? nullptr : &found->second;
}

void RunMemo::StoreBoxes(const Signature& ink, std::vector<CharBox> boxes) { boxesByInk_.emplace(ink, std::move(boxes)); }

const RunMemo::Outcome* RunMemo::FindEquivalent(const Signature& ink, const Signature& box) const {
  const auto found = outcomesByEquivalence_.find({ink, box});
  return found == outcomesByEquivalence_.end() ? nullptr : &found->second;
}

void RunMemo::StoreEquivalent(const Signature& ink, const Signature& box, const Outcome& outcome) {
  outcomesByEquivalence_.emplace(std::make_pair(ink, box), outcome);
}

}  // namespace vireon
