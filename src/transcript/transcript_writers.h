#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "transcript/text_tracker.h"

namespace vireon::transcript {

enum class TranscriptFormat { SubRip, JsonLines, TabSeparated };

// "srt", "json" or "tsv"; nothing for any other name.
std::optional<TranscriptFormat> TranscriptFormatNamed(std::string_view name);

// The whole transcript in UTF-8, one entry after the other in the order given.
//   SubRip: numbered cues "HH:MM:SS,mmm --> HH:MM:SS,mmm", the text's lines, a blank line.
//   JSON lines: {"start", "end" (seconds), "frames": [first, last], "box": [left, top,
//     right, bottom], "text"} per line.
//   Tab-separated: a heading row "start end text", then seconds, seconds and the text with
//     tabs, line breaks and backslashes written as \t, \n and \\.
std::string WriteTranscript(const std::vector<TranscriptEntry>& entries, TranscriptFormat format);

std::string SubRipTime(double seconds);

}  // namespace vireon::transcript
