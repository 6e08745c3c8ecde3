#include "video/video_transcript.h"

#include "transcript/frame_reader.h"

namespace vireon::video {

Result<VideoTranscript> ReadVideoTranscript(const exact::ExactFontIndex& font, const std::string& path, const VideoReadOptions& options) {
  Result<std::unique_ptr<VideoSource>> opened = VideoSource::Open(path, options.selection);
  if (!opened) return Result<VideoTranscript>::Failure(opened.error());
  VideoSource& source = *opened.value();
  VideoTranscript transcript;
  transcript.facts = source.Facts();
  transcript::FrameReader reader(font, options.area, options.exact);
  transcript::TextTracker tracker;
  for (;;) {
    Result<std::optional<VideoFrame>> next = source.Next();
    if (!next) return Result<VideoTranscript>::Failure(next.error());
    if (!next.value()) break;
    const VideoFrame& frame = *next.value();
    ++transcript.framesSelected;
    tracker.Observe(transcript::FrameStamp{frame.seconds, frame.number}, reader.Read(frame.picture));
  }
  transcript.framesRead = reader.Readings();
  transcript.entries = tracker.Finish(source.EndSeconds());
  return transcript;
}

}  // namespace vireon::video
