#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/pixel_rect.h"
#include "platform/result.h"
#include "reading/reading_service.h"
#include "transcript/text_tracker.h"
#include "video/video_source.h"

namespace vireon::video {

struct VideoReadOptions {
  FrameSelection selection;
  // The part of each frame to read (edges included); nothing reads whole frames.
  std::optional<PixelRect> area;
  // Threads reading frames whose text changed; above one, the next frames decode meanwhile.
  unsigned jobs = 1;
};

struct VideoTranscript {
  std::vector<transcript::TranscriptEntry> entries;
  VideoFacts facts;
  long long framesSelected = 0;
  // Selected frames the exact engine read; the others showed the same text area as the frame before.
  long long framesRead = 0;
  // Of those, the frames read only where they changed (with the text the change touched).
  long long framesReadInPart = 0;
};

// Reads the text of a video file over time with the exact engine of `service`, which
// must have a font for it. A file that cannot be read to its end gives an error naming
// the file and the fault, and no transcript.
Result<VideoTranscript> ReadVideoTranscript(const reading::ReadingService& service, const std::string& path,
                                            const VideoReadOptions& options);

}  // namespace vireon::video
