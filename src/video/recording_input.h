#pragma once

#include <filesystem>
#include <string>

#include "batch/run_modules.h"
#include "batch/run_options.h"
#include "platform/result.h"
#include "reading/reading_service.h"

namespace vireon::ocr {

// True when the input is a recording rather than a picture, by its content. Pictures are
// known by their first bytes, so FFmpeg probes only what is not one.
bool IsVideoInput(const std::filesystem::path& path);

// Reads a recording's text over time with the service's exact engine, reading changed
// frames on `jobs` threads, and gives its transcript in the output form the options ask
// for. Fails with a message naming the file.
Result<WrittenTranscript> ReadVideoInput(const reading::ReadingService& service, const OcrOptions& options,
                                         const std::filesystem::path& path, unsigned jobs = 1);

}  // namespace vireon::ocr
