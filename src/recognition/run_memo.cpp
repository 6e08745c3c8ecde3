/*
 * Memoizes recognition outcomes by surface, font generation, rectangle, settings and color order,
 * and keeps the pixels of one selection at a time with its color censuses per color gap.
 * SortedCensus goes through Pixels, so a census is always of the current selection's pixels.
 */
#include "run_memo.h"

namespace vireon {

RunMemo::Key RunMemo::MakeKey(const PictureSurface& surface, std::uint64_t fontGeneration, const PixelRect& rect,
                              const RecognitionSettings& settings, ColorOrder order) {
  // The surface enters by address, so an outcome is found only for the same surface object; a new
  // font generation misses every earlier entry.
  return Key{&surface,           fontGeneration,        rect.left,           rect.top,
             rect.right,         rect.bottom,           settings.thickness,  settings.colorGap,
             settings.colorCount, static_cast<int>(order)};
}

const RunMemo::Outcome* RunMemo::Find(const PictureSurface& surface, std::uint64_t fontGeneration,
                                      const PixelRect& rect, const RecognitionSettings& settings,
                                      ColorOrder order) const {
  const auto found = outcomes_.find(MakeKey(surface, fontGeneration, rect, settings, order));
  return found == outcomes_.end() ? nullptr : &found->second;
}

void RunMemo::Store(const PictureSurface& surface, std::uint64_t fontGeneration, const PixelRect& rect,
                    const RecognitionSettings& settings, ColorOrder order, Outcome outcome) {
  // A second store under the same key replaces the first outcome.
  outcomes_.insert_or_assign(MakeKey(surface, fontGeneration, rect, settings, order), std::move(outcome));
}

const SelectionPixels& RunMemo::Pixels(const PictureSurface& surface, const PixelRect& rect) {
  // Only one selection is held: asking for another surface or rectangle rebuilds the pixels.
  if (!pixels_ || pixelsSurface_ != &surface || !(pixelsRect_ == rect)) {
    pixels_ = std::make_unique<SelectionPixels>(surface, rect);
    pixelsSurface_ = &surface;
    pixelsRect_ = rect;
    // Censuses were taken from the replaced pixels, so they are dropped.
    census_.clear();
  }
  return *pixels_;
}

const ColorList& RunMemo::SortedCensus(const PictureSurface& surface, const PixelRect& rect, std::int32_t colorGap) {
  const SelectionPixels& pixels = Pixels(surface, rect);
  auto found = census_.find(colorGap);
  if (found == census_.end()) {
    ColorList colors = TakeCensus(pixels, colorGap);
    QuickSort(colors, 1, static_cast<std::int32_t>(colors.size()) - 1);
    found = census_.emplace(colorGap, std::move(colors)).first;
  }
  return found->second;
}

}  // namespace vireon
