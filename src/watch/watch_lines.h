#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "batch/run_options.h"

namespace vireon::ocr {

// What --watch prints for one new text, given as a reading aid gets it (lines separated
// by "\n", none after the last): as text, the text and a line feed; as json, one object
// {"time": the UTC time stamp, "text"} on one line. Both are UTF-8.
std::string WatchLine(OutputFormat format, std::u16string_view text, std::chrono::system_clock::time_point time);

// The time as ISO 8601 in UTC to the millisecond, as 2026-12-13T18:01:02.345Z.
std::string UtcTimeStamp(std::chrono::system_clock::time_point time);

}  // namespace vireon::ocr
