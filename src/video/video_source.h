#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/picture_surface.h"
#include "platform/result.h"

namespace vireon::video {

// One decoded frame: its picture at the video's own size, its time from the start of the
// video, and its number counted from the video's first frame.
struct VideoFrame {
  Picture picture;
  double seconds = 0.0;
  std::int64_t number = 0;
};

// Which frames a source hands out: every `every`-th frame of the stretch from `fromSeconds`
// up to (excluding) `toSeconds`.
struct FrameSelection {
  int every = 1;
  double fromSeconds = 0.0;
  std::optional<double> toSeconds;
};

// What the container says about a video before any frame is decoded.
struct VideoFacts {
  int width = 0;
  int height = 0;
  double framesPerSecond = 0.0;
  // 0 when the container does not say.
  double durationSeconds = 0.0;
  std::string codec;
};

// True when libavformat recognises the file's content as a video container with a video
// stream, as opposed to a single picture (which its picture demuxers also recognise) or
// anything else. Never decodes a frame.
bool IsVideoFile(const std::string& path);

// Decodes the frames of a video file one at a time. Errors name the file and the fault;
// a failed source hands out nothing more.
class VideoSource {
 public:
  static Result<std::unique_ptr<VideoSource>> Open(const std::string& path, const FrameSelection& selection);
  ~VideoSource();
  VideoSource(const VideoSource&) = delete;
  VideoSource& operator=(const VideoSource&) = delete;

  const VideoFacts& Facts() const;

  // The next selected frame, nothing at the end of the selection, or an error when the
  // file breaks off or cannot be decoded. The frame's pixels go into `reuse`'s when given
  // the picture of a frame no longer needed, which spares allocating every frame anew.
  Result<std::optional<VideoFrame>> Next(Picture reuse = Picture());

  // Once Next has handed out nothing: where the selection ended, that is the end of the
  // last decoded frame or the end of the stretch of time.
  double EndSeconds() const;

  struct State;

 private:
  explicit VideoSource(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace vireon::video
