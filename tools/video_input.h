#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/result.h"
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

// Reads a recording's text over time with the service's exact engine, reading changed
// frames on `jobs` threads, and gives its transcript in the output form the options ask
// for. Fails with a message naming the file.
struct WrittenTranscript {
  std::string text;
};
Result<WrittenTranscript> ReadVideoInput(const reading::ReadingService& service, const OcrOptions& options,
                                   const std::string& path, unsigned jobs = 1);

}  // namespace vireon::ocr
