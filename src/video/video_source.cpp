#include "video/video_source.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "platform/picture_limits.h"
#include "video/video_decoder.h"

namespace vireon::video {

struct VideoSource::State {
  std::string path;
  FrameSelection selection;
  Decoder decoder;
  std::int64_t framesInStretch = 0;
  double lastSeconds = -1.0;      // the latest time decoded so far
  std::int64_t lastNumber = -1;  // the frame number that came with it
  double endSeconds = 0.0;
  bool finished = false;
};

namespace {

// Frames whose time lies this fraction of a frame before --from still count as at --from,
// so a rounded timestamp does not drop the first frame of the stretch.
constexpr double kStartSlackInFrames = 0.5;
// A video whose last frame ends more than this many frames before the length its container
// states was cut off.
constexpr double kCutShortSlackInFrames = 2.0;

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f s", seconds);
  return text;
}

double FrameLength(const VideoFacts& facts) { return facts.framesPerSecond > 0 ? 1.0 / facts.framesPerSecond : 0.0; }

std::int64_t FrameNumber(const VideoFacts& facts, double seconds, std::int64_t decodedCount) {
  if (facts.framesPerSecond <= 0) return decodedCount;
  return std::llround(seconds * facts.framesPerSecond);
}

// Containers such as Matroska keep times in whole milliseconds; at a steady frame rate the
// frame's number gives its time exactly.
double FrameTime(const VideoFacts& facts, double seconds, std::int64_t number) {
  if (facts.framesPerSecond <= 0) return seconds;
  return static_cast<double>(number) / facts.framesPerSecond;
}

std::optional<std::string> CutShortProblem(const VideoSource::State& state) {
  const VideoFacts& facts = state.decoder.Facts();
  if (facts.durationSeconds <= 0 || state.selection.toSeconds) return std::nullopt;
  const double frame = FrameLength(facts);
  const double reached = state.lastSeconds < 0 ? 0.0 : state.lastSeconds + frame;
  if (reached + kCutShortSlackInFrames * frame >= facts.durationSeconds) return std::nullopt;
  return state.path + ": the video breaks off at " + Seconds(reached) + " of the " + Seconds(facts.durationSeconds) +
         " its container states";
}

}  // namespace

Result<std::unique_ptr<VideoSource>> VideoSource::Open(const std::string& path, const FrameSelection& selection) {
  if (selection.every < 1) return Result<std::unique_ptr<VideoSource>>::Failure(path + ": every must be 1 or more");
  Result<Decoder> decoder = Decoder::Open(path);
  if (!decoder) return Result<std::unique_ptr<VideoSource>>::Failure(decoder.error());
  const VideoFacts& facts = decoder.value().Facts();
  if (const auto problem = PictureSizeProblem(facts.width, facts.height)) {
    return Result<std::unique_ptr<VideoSource>>::Failure(path + ": its frames are too large: " + *problem);
  }
  auto state = std::make_unique<State>(State{path, selection, std::move(decoder).value()});
  if (selection.fromSeconds > 0) state->decoder.SeekBefore(selection.fromSeconds);
  return std::unique_ptr<VideoSource>(new VideoSource(std::move(state)));
}

VideoSource::VideoSource(std::unique_ptr<State> state) : state_(std::move(state)) {}
VideoSource::~VideoSource() = default;

const VideoFacts& VideoSource::Facts() const { return state_->decoder.Facts(); }

double VideoSource::EndSeconds() const { return state_->endSeconds; }

Result<std::optional<VideoFrame>> VideoSource::Next(Picture reuse) {
  using Outcome = Result<std::optional<VideoFrame>>;
  State& state = *state_;
  const VideoFacts& facts = state.decoder.Facts();
  const double startSlack = kStartSlackInFrames * FrameLength(facts);
  while (!state.finished) {
    Result<std::optional<DecodedFrame>> decoded = state.decoder.NextFrame();
    if (!decoded) {
      state.finished = true;
      return Outcome::Failure(state.path + ": " + decoded.error() + " after " + Seconds(std::max(state.lastSeconds, 0.0)));
    }
    if (!decoded.value()) {
      state.finished = true;
      state.endSeconds = state.lastSeconds < 0 ? 0.0 : state.lastSeconds + FrameLength(facts);
      if (auto problem = CutShortProblem(state)) return Outcome::Failure(*problem);
      return std::optional<VideoFrame>();
    }
    DecodedFrame frame = *decoded.value();
    std::int64_t number = FrameNumber(facts, frame.seconds, frame.decodedCount);
    frame.seconds = FrameTime(facts, frame.seconds, number);
    // A damaged or spliced file may step back in time. Its frames still play in the order
    // they come, so such a frame keeps the time of the latest one before it rather than
    // reaching back into text that has already been followed.
    if (frame.seconds < state.lastSeconds) {
      frame.seconds = state.lastSeconds;
      number = std::max(number, state.lastNumber);
    }
    state.lastSeconds = frame.seconds;
    state.lastNumber = number;
    if (frame.seconds + startSlack < state.selection.fromSeconds) continue;
    if (state.selection.toSeconds && frame.seconds >= *state.selection.toSeconds) {
      state.finished = true;
      state.endSeconds = *state.selection.toSeconds;
      return std::optional<VideoFrame>();
    }
    if (state.framesInStretch++ % state.selection.every != 0) continue;
    VideoFrame out;
    out.seconds = frame.seconds;
    out.number = number;
    Result<Picture> picture = state.decoder.Convert(std::move(reuse));
    if (!picture) {
      state.finished = true;
      return Outcome::Failure(state.path + ": " + picture.error());
    }
    out.picture = std::move(picture).value();
    return std::optional<VideoFrame>(std::move(out));
  }
  return std::optional<VideoFrame>();
}

}  // namespace vireon::video
