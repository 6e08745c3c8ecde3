#include "video/video_transcript.h"

#include <algorithm>
#include <future>
#include <utility>

#include "platform/ordered_jobs.h"
#include "transcript/frame_reader.h"

namespace vireon::video {
namespace {

// Frames decoded ahead while the ones before are read: enough to keep every worker busy
// through a stretch of typed text, few enough that even 3x frames stay well under 100 MB.
constexpr std::size_t kChunkBytes = std::size_t{48} << 20;
constexpr std::size_t kMaxChunkFrames = 256;

struct Chunk {
  std::vector<VideoFrame> frames;
  std::string error;  // the source's failure; the frames before it are still read
};

// `spare` holds the frames of a chunk already read, whose pixels the new frames reuse.
Chunk DecodeChunk(VideoSource& source, std::vector<VideoFrame> spare) {
  Chunk chunk;
  std::size_t bytes = 0;
  while (chunk.frames.size() < kMaxChunkFrames && bytes < kChunkBytes) {
    Picture reuse;
    if (!spare.empty()) {
      reuse = std::move(spare.back().picture);
      spare.pop_back();
    }
    Result<std::optional<VideoFrame>> next = source.Next(std::move(reuse));
    if (!next) {
      chunk.error = next.error();
      break;
    }
    if (!next.value()) break;
    bytes += next.value()->picture.pixels.size() * sizeof(Color);
    chunk.frames.push_back(std::move(*next.value()));
  }
  return chunk;
}

}  // namespace

Result<VideoTranscript> ReadVideoTranscript(const reading::ReadingService& service, const std::string& path,
                                            const VideoReadOptions& options) {
  Result<std::unique_ptr<VideoSource>> opened = VideoSource::Open(path, options.selection);
  if (!opened) return Result<VideoTranscript>::Failure(opened.error());
  VideoSource& source = *opened.value();
  VideoTranscript transcript;
  transcript.facts = source.Facts();
  transcript::FrameReader reader(service, options.area);
  transcript::TextTracker tracker;
  const unsigned jobs = std::max(1u, options.jobs);
  if (jobs == 1) {
    Picture spare;
    for (;;) {
      Result<std::optional<VideoFrame>> next = source.Next(std::move(spare));
      if (!next) return Result<VideoTranscript>::Failure(next.error());
      if (!next.value()) break;
      VideoFrame& frame = *next.value();
      ++transcript.framesSelected;
      tracker.Observe(transcript::FrameStamp{frame.seconds, frame.number}, reader.Read(frame.picture));
      spare = std::move(frame.picture);
    }
  } else {
    // The next chunk decodes on a thread of its own while the workers read this one's
    // changed frames; the tracker still sees every frame in order.
    std::future<Chunk> decoding = std::async(std::launch::async, DecodeChunk, std::ref(source), std::vector<VideoFrame>());
    std::vector<VideoFrame> spare;  // the chunk read last, whose pixels the next decoding reuses
    for (;;) {
      Chunk chunk = decoding.get();
      const bool last = chunk.frames.empty() || !chunk.error.empty();
      if (!last) decoding = std::async(std::launch::async, DecodeChunk, std::ref(source), std::move(spare));
      // Changed frames are read on the workers in runs; a frame met while the recording's
      // look is still unknown is read alone, so that the frames after it have that look.
      std::size_t observed = 0;  // the chunk's frames handed to the tracker
      std::vector<std::size_t> changed;
      std::vector<transcript::FramePlan> plans;
      auto observe = [&](std::size_t i, const std::vector<transcript::TextBlock>& blocks) {
        const VideoFrame& frame = chunk.frames[i];
        ++transcript.framesSelected;
        tracker.Observe(transcript::FrameStamp{frame.seconds, frame.number}, blocks);
        observed = i + 1;
      };
      // Reads the run and hands every frame before `end` to the tracker in order, each
      // with the blocks of the last frame read at or before it.
      auto finishRun = [&](std::size_t end) {
        std::vector<transcript::FrameBlocks> read(changed.size());
        RunInOrder<transcript::FrameBlocks>(
            changed.size(), jobs,
            [&](std::size_t index, unsigned) { return reader.ReadBlocks(chunk.frames[changed[index]].picture, plans[index]); },
            [&](std::size_t index, transcript::FrameBlocks&& blocks) { read[index] = std::move(blocks); });
        std::size_t next = 0;
        for (std::size_t i = observed; i < end; ++i) {
          if (next < changed.size() && changed[next] == i) reader.Take(std::move(read[next++]), chunk.frames[i].picture);
          observe(i, reader.Blocks());
        }
        changed.clear();
        plans.clear();
      };
      for (std::size_t i = 0; i < chunk.frames.size(); ++i) {
        if (reader.Settling()) {
          finishRun(i);
          observe(i, reader.Read(chunk.frames[i].picture));
        } else if (reader.Changed(chunk.frames[i].picture)) {
          changed.push_back(i);
          plans.push_back(reader.Plan());
        }
      }
      finishRun(chunk.frames.size());
      if (!chunk.error.empty()) return Result<VideoTranscript>::Failure(chunk.error);
      if (last) break;
      spare = std::move(chunk.frames);
    }
  }
  transcript.framesRead = reader.Readings();
  transcript.framesReadInPart = reader.PartReadings();
  transcript.entries = tracker.Finish(source.EndSeconds());
  return transcript;
}

}  // namespace vireon::video
