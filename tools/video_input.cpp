#include "tools/video_input.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "tools/ocr_options.h"
#include "video/video_transcript.h"

namespace vireon::ocr {
namespace {

constexpr std::string_view kProgram = "vireon-ocr: ";
// Far beyond any recording, and small enough that frame numbers stay exact.
constexpr double kMaxSeconds = 1e7;
constexpr int kMaxEvery = 1'000'000;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::optional<double> ParseSeconds(std::string_view text) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc{} || stop != end || !std::isfinite(value) || value < 0 || value > kMaxSeconds) {
    return std::nullopt;
  }
  return value;
}

transcript::TranscriptFormat FormatFor(const OcrOptions& options) {
  if (options.video.format) return *options.video.format;
  return options.format == OutputFormat::JsonLines ? transcript::TranscriptFormat::JsonLines : transcript::TranscriptFormat::SubRip;
}

exact::PixelRect Ordered(const SelectionPoints& points) {
  return exact::PixelRect{std::min(points.anchorX, points.releaseX), std::min(points.anchorY, points.releaseY),
                          std::max(points.anchorX, points.releaseX), std::max(points.anchorY, points.releaseY)};
}

}  // namespace

std::optional<std::string> ApplyVideoFormat(OcrOptions& options, std::string_view value) {
  options.video.format = transcript::TranscriptFormatNamed(value);
  if (!options.video.format) return "expects srt, json or tsv, got " + Quoted(value);
  return std::nullopt;
}

std::optional<std::string> ApplyEvery(OcrOptions& options, std::string_view value) {
  int every = 0;
  const char* end = value.data() + value.size();
  const auto [stop, error] = std::from_chars(value.data(), end, every);
  if (value.empty() || error != std::errc{} || stop != end || every < 1 || every > kMaxEvery) {
    return "expects a whole number from 1 to " + std::to_string(kMaxEvery) + ", got " + Quoted(value);
  }
  options.video.every = every;
  return std::nullopt;
}

std::optional<std::string> ApplyFrom(OcrOptions& options, std::string_view value) {
  const auto seconds = ParseSeconds(value);
  if (!seconds) return "expects seconds from 0, got " + Quoted(value);
  options.video.fromSeconds = *seconds;
  return std::nullopt;
}

std::optional<std::string> ApplyTo(OcrOptions& options, std::string_view value) {
  const auto seconds = ParseSeconds(value);
  if (!seconds) return "expects seconds from 0, got " + Quoted(value);
  options.video.toSeconds = *seconds;
  return std::nullopt;
}

bool IsVideoInput(const std::string& path) { return video::IsVideoFile(path); }

bool ReadVideoInput(const exact::ExactFontIndex& font, const OcrOptions& options, const std::string& path, std::ostream& out,
                    std::ostream& err) {
  video::VideoReadOptions reading;
  reading.selection = video::FrameSelection{options.video.every, options.video.fromSeconds, options.video.toSeconds};
  if (options.selection) reading.area = Ordered(*options.selection);
  const Result<video::VideoTranscript> transcript = video::ReadVideoTranscript(font, path, reading);
  if (!transcript) {
    err << kProgram << transcript.error() << '\n';
    return false;
  }
  const transcript::TranscriptFormat format = FormatFor(options);
  if (options.imagePaths.size() > 1 && format != transcript::TranscriptFormat::JsonLines) out << "==> " << path << " <==\n";
  out << transcript::WriteTranscript(transcript.value().entries, format);
  out.flush();
  return true;
}

}  // namespace vireon::ocr
