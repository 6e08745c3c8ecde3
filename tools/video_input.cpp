#include "tools/video_input.h"

#include <algorithm>
#include <array>
#include <fstream>

#include "tools/ocr_options.h"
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

// BMP, PNG and JPEG by their signatures: the formats the picture loader reads.
bool StartsLikeAPicture(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::array<unsigned char, 8> head{};
  in.read(reinterpret_cast<char*>(head.data()), head.size());
  const auto got = static_cast<std::size_t>(in.gcount());
  constexpr std::array<unsigned char, 8> kPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (got >= 2 && head[0] == 'B' && head[1] == 'M') return true;
  if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return true;
  return got == kPng.size() && head == kPng;
}


}  // namespace

bool IsVideoInput(const std::string& path) { return !StartsLikeAPicture(path) && video::IsVideoFile(path); }

Result<WrittenTranscript> ReadVideoInput(const reading::ReadingService& service, const OcrOptions& options,
                                   const std::string& path, unsigned jobs) {
  const std::optional<transcript::TranscriptFormat> format = FormatFor(options.format);
  if (!format) {
    return Result<WrittenTranscript>::Failure("\"" + path +
                                              "\" is a recording: its transcript is written as srt, json or tsv, not as codes");
  }
  video::VideoReadOptions reading;
  reading.selection = video::FrameSelection{options.video.every, options.video.fromSeconds, options.video.toSeconds};
  reading.area = options.selection;
  reading.jobs = jobs;
  const Result<video::VideoTranscript> transcript = video::ReadVideoTranscript(service, path, reading);
  if (!transcript) return Result<WrittenTranscript>::Failure(transcript.error());
  return WrittenTranscript{transcript::WriteTranscript(transcript.value().entries, *format)};
}

}  // namespace vireon::ocr
