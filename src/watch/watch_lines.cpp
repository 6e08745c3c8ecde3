#include "watch/watch_lines.h"

#include <cstdio>
#include <ctime>

#include "batch/ocr_output.h"
#include "platform/json_line.h"

namespace vireon::ocr {

std::string WatchLine(OutputFormat format, std::u16string_view text, std::chrono::system_clock::time_point time) {
  if (format != OutputFormat::JsonLines) return PlainText(text) + '\n';
  return DumpJsonLine(Json{{"time", UtcTimeStamp(time)}, {"text", JsonFromText(text)}});
}

std::string UtcTimeStamp(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  // Floored, so a time just before a second never shows as that second.
  const auto milliseconds = floor<std::chrono::milliseconds>(time);
  const auto seconds = floor<std::chrono::seconds>(milliseconds);
  const std::time_t whole = system_clock::to_time_t(seconds);
  std::tm parts{};
  gmtime_r(&whole, &parts);
  char stamp[96];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                static_cast<int>((milliseconds - seconds).count()));
  return stamp;
}

}  // namespace vireon::ocr
