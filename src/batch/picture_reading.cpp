#include "batch/picture_reading.h"

#include <set>
#include <utility>

#include "batch/auto_search.h"
#include "reading/marks.h"
#include "workbench/core/reading_text.h"

namespace vireon::ocr {
namespace {

// The run's selection: the given one, or the whole image from (0, 0) to its last pixel.
PixelRect SelectionFor(const OcrOptions& options, const Picture& picture) {
  if (options.selection) return *options.selection;
  return PixelRect::Sized(0, 0, picture.width, picture.height);
}

reading::ReadRequest RequestFor(const OcrOptions& options, const PixelRect& selection) {
  return reading::ReadRequest{options.engine, DragOf(selection), options.order, options.settings};
}

// The pixels the overlay marks cover, each once. A screen's marks are thousands: those on
// the surface are counted in a bitmap of it, the rare ones beside it in a set.
std::size_t OverlaidPixels(const std::vector<reading::Mark>& marks, int width, int height) {
  std::vector<bool> covered;
  std::set<std::pair<int, int>> beside;
  std::size_t count = 0;
  for (const reading::Mark& mark : marks) {
    if (!reading::IsOverlayMark(mark.meaning)) continue;
    if (mark.x < 0 || mark.y < 0 || mark.x >= width || mark.y >= height) {
      beside.emplace(mark.x, mark.y);
      continue;
    }
    if (covered.empty()) covered.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const std::size_t at = static_cast<std::size_t>(mark.y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(mark.x);
    if (!covered[at]) {
      covered[at] = true;
      ++count;
    }
  }
  return count + beside.size();
}

ImageOutcome RecogniseClassic(reading::ReadingService& service, const OcrOptions& options,
                              const PixelRect& selection, MemorySurface& surface) {
  ImageOutcome outcome;
  if (!options.autoAccuracy) {
    // Every image reads with the settings given.
    outcome.reading = service.Read(surface, RequestFor(options, selection));
    outcome.settings = options.settings;
    outcome.reversedColorCheck = options.order == ColorOrder::Reversed;
    return outcome;
  }
  AutoSearchResult search =
      RunAutoSearch(service, surface, selection, SearchTrial{options.settings, options.order}, *options.autoAccuracy);
  outcome.search = search.report;
  outcome.settings = search.last.settings;
  outcome.reversedColorCheck = search.last.order == ColorOrder::Reversed;
  if (search.report.found) {
    outcome.reading = std::move(search.lastRun);
    return outcome;
  }
  // The last trial's text fell short of the threshold: nothing is taken as read.
  outcome.reading.engine = reading::Engine::Classic;
  outcome.reading.status = reading::ReadStatus::Read;
  outcome.reading.rectangle = search.lastRun.rectangle;
  surface.Clear();
  return outcome;
}

}  // namespace

ImageOutcome Recognise(reading::ReadingService& service, const OcrOptions& options, const std::string& path,
                       Picture picture, MemorySurface& surface) {
  const PixelRect selection = SelectionFor(options, picture);
  surface.SetPicture(std::move(picture));
  ImageOutcome outcome;
  if (options.engine == Engine::Classic) {
    outcome = RecogniseClassic(service, options, selection, surface);
  } else if (options.selection) {
    outcome.reading = service.Read(surface, RequestFor(options, selection));
  } else {
    // With no selection the exact engine finds the text itself, block by block.
    outcome.reading = service.ReadWhole(surface, Engine::Exact, options.order);
  }
  std::vector<std::u16string>& lines = outcome.reading.textLines;
  if (options.joining == LineJoining::Joined && !lines.empty()) lines = {JoinLines(outcome.reading.Text())};
  // Classic marks are in the surface; the exact engine's are drawn over it, one pixel
  // counted once however many characters share it.
  outcome.markedCount = surface.MarkedCount() + OverlaidPixels(outcome.reading.marks, surface.ScaleWidth(), surface.ScaleHeight());
  outcome.file = path;
  return outcome;
}

bool NeedsDecodedFont(const OcrOptions& options) {
  return options.format == OutputFormat::Codes || !options.tablePath.empty();
}

reading::FontSides SidesFor(const OcrOptions& options) {
  if (options.engine == Engine::Exact) return reading::FontSides::ExactOnly;
  // The classic engine's run still needs the format-true font for codes and the table.
  return NeedsDecodedFont(options) ? reading::FontSides::Both : reading::FontSides::ClassicOnly;
}

}  // namespace vireon::ocr
