#pragma once

#include <string>

#include "batch/ocr_output.h"
#include "batch/run_options.h"
#include "platform/memory_surface.h"
#include "reading/reading_service.h"

namespace vireon::ocr {

// Reads one picture as the options say, on `surface`, which is left with its marks: the
// selection given, or with the exact engine and none, every block of text; the classic
// engine with the settings given or those its search finds. Lines are joined when asked.
// `path` names the picture in the outcome.
ImageOutcome Recognise(reading::ReadingService& service, const OcrOptions& options, const std::string& path,
                       Picture picture, MemorySurface& surface);

// Whether the run writes character codes or the table, which need the format-true font.
bool NeedsDecodedFont(const OcrOptions& options);

// The font readers a run needs: its engine's, and the format-true one besides when the
// classic engine's run writes character codes or the table.
reading::FontSides SidesFor(const OcrOptions& options);

}  // namespace vireon::ocr
