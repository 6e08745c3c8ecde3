#pragma once

#include "platform/pixel_rect.h"
#include "reading/reading_service.h"
#include "batch/ocr_output.h"
#include "workbench/core/auto_optimize.h"

namespace vireon::ocr {

// A selection as the drag the reading service takes.
constexpr reading::SelectionDrag DragOf(const PixelRect& points) {
  return reading::SelectionDrag{static_cast<float>(points.left), static_cast<float>(points.top),
                                static_cast<float>(points.right), static_cast<float>(points.bottom)};
}

struct AutoSearchResult {
  AutoSearchReport report;
  SearchTrial last;           // the settings and order of the trial it ended at
  reading::Reading lastRun;   // that trial's reading
};

// "Auto Optimize..." as a batch user answers it: No to "continue?" at the first result and
// Yes to every lower accuracy. It starts as the window does after the user's release: one
// reading of the selection with `start`. It ends with that trial's marks on `surface`; no
// settings file is read or written.
AutoSearchResult RunAutoSearch(reading::ReadingService& service, PictureSurface& surface, const PixelRect& selection,
                               const SearchTrial& start, Accuracy accuracy);

}  // namespace vireon::ocr
