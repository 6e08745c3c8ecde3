#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "reading/reading_service.h"
#include "transcript/transcript_writers.h"

namespace vireon::ocr {

struct OcrOptions;

// How recordings are read: every `every`-th frame of the stretch from `fromSeconds` to
// `toSeconds`.
struct VideoInputOptions {
  int every = 1;
  double fromSeconds = 0.0;
  std::optional<double> toSeconds;
};

// True when the input is a recording rather than a picture, by its content. Pictures are
// known by their first bytes, so a batch of screenshots never starts FFmpeg's probing.
bool IsVideoInput(const std::string& path);

// Reads a recording's text over time with the service's exact engine and writes its
// transcript to `out`, reading changed frames on `jobs` threads. Returns the failure,
// naming the file, if any.
std::optional<std::string> ReadVideoInput(const reading::ReadingService& service, const OcrOptions& options,
                                          const std::string& path, std::ostream& out, unsigned jobs = 1);

}  // namespace vireon::ocr
