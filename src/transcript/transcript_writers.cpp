#include "transcript/transcript_writers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/json_line.h"
#include "platform/text_holder.h"
#include "platform/tsv_field.h"

namespace vireon::transcript {
namespace {

constexpr long long kMillisecondsPerHour = 3600000;
constexpr long long kMillisecondsPerMinute = 60000;
constexpr long long kMillisecondsPerSecond = 1000;

// Every format rounds to the same whole milliseconds, so they agree on each time.
long long Milliseconds(double seconds) { return std::llround(std::max(seconds, 0.0) * kMillisecondsPerSecond); }

std::string SecondsText(double seconds) {
  const long long total = Milliseconds(seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%lld.%03lld", total / kMillisecondsPerSecond, total % kMillisecondsPerSecond);
  return text;
}

std::string JsonText(std::u16string_view text) { return DumpJson(JsonFromText(text)); }

// A cue of frames that could not be read shows why, so that the gap in the script is seen.
std::string SubRipText(const TranscriptEntry& entry) {
  if (!entry.text.empty() || entry.unread == reading::Unread::Read) return ToUtf8(entry.text);
  return "[" + std::string(reading::UnreadText(entry.unread)) + "]";
}

std::string SubRipCue(std::size_t number, const TranscriptEntry& entry) {
  return std::to_string(number) + "\n" + SubRipTime(entry.start) + " --> " + SubRipTime(entry.end) + "\n" +
         SubRipText(entry) + "\n\n";
}

std::string JsonLine(const TranscriptEntry& entry) {
  const PixelRect& box = entry.box;
  return "{\"start\":" + SecondsText(entry.start) + ",\"end\":" + SecondsText(entry.end) + ",\"frames\":[" +
         std::to_string(entry.firstFrame) + "," + std::to_string(entry.lastFrame) + "],\"box\":[" + std::to_string(box.left) + "," +
         std::to_string(box.top) + "," + std::to_string(box.right) + "," + std::to_string(box.bottom) + "],\"text\":" + JsonText(entry.text) +
         (entry.unread == reading::Unread::Read ? "" : ",\"unread\":\"" + std::string(reading::UnreadText(entry.unread)) + "\"") + "}\n";
}

std::string TabSeparatedRow(const TranscriptEntry& entry) {
  return SecondsText(entry.start) + "\t" + SecondsText(entry.end) + "\t" + TsvField(ToUtf8(entry.text)) + "\n";
}

}  // namespace

std::optional<TranscriptFormat> TranscriptFormatNamed(std::string_view name) {
  if (name == "srt") return TranscriptFormat::SubRip;
  if (name == "json") return TranscriptFormat::JsonLines;
  if (name == "tsv") return TranscriptFormat::TabSeparated;
  return std::nullopt;
}

std::string SubRipTime(double seconds) {
  const long long total = Milliseconds(seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld,%03lld", total / kMillisecondsPerHour,
                total % kMillisecondsPerHour / kMillisecondsPerMinute, total % kMillisecondsPerMinute / kMillisecondsPerSecond,
                total % kMillisecondsPerSecond);
  return text;
}

std::string WriteTranscript(const std::vector<TranscriptEntry>& entries, TranscriptFormat format) {
  std::string out;
  if (format == TranscriptFormat::TabSeparated) out += "start\tend\ttext\n";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    switch (format) {
      case TranscriptFormat::SubRip: out += SubRipCue(i + 1, entries[i]); break;
      case TranscriptFormat::JsonLines: out += JsonLine(entries[i]); break;
      case TranscriptFormat::TabSeparated: out += TabSeparatedRow(entries[i]); break;
    }
  }
  return out;
}

}  // namespace vireon::transcript
