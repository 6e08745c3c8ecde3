#include "video/recording_input.h"

#include <optional>

#include "batch/picture_signature.h"
#include "transcript/transcript_writers.h"
#include "video/video_transcript.h"

namespace vireon::ocr {
namespace {

std::optional<transcript::TranscriptFormat> FormatFor(OutputFormat format) {
  switch (format) {
    case OutputFormat::PlainText:
    case OutputFormat::SubRip: return transcript::TranscriptFormat::SubRip;
    case OutputFormat::JsonLines: return transcript::TranscriptFormat::JsonLines;
    case OutputFormat::Tsv: return transcript::TranscriptFormat::TabSeparated;
    case OutputFormat::Codes: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

bool IsVideoInput(const std::filesystem::path& path) {
  // FFmpeg opens a file by its name's bytes, as the system gave them.
  return !StartsLikeAPicture(path) && video::IsVideoFile(path.native());
}

Result<WrittenTranscript> ReadVideoInput(const reading::ReadingService& service, const OcrOptions& options,
                                         const std::filesystem::path& path, unsigned jobs) {
  const std::optional<transcript::TranscriptFormat> format = FormatFor(options.format);
  if (!format) {
    return Result<WrittenTranscript>::Failure(
        "\"" + path.string() + "\" is a recording: its transcript is written as srt, json or tsv, not as codes");
  }
  video::VideoReadOptions reading;
  reading.selection = video::FrameSelection{options.video.every, options.video.fromSeconds, options.video.toSeconds};
  reading.area = options.selection;
  reading.jobs = jobs;
  const Result<video::VideoTranscript> transcript = video::ReadVideoTranscript(service, path.native(), reading);
  if (!transcript) return Result<WrittenTranscript>::Failure(transcript.error());
  return WrittenTranscript{transcript::WriteTranscript(transcript.value().entries, *format)};
}

}  // namespace vireon::ocr
