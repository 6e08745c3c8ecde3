#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "transcript/text_block.h"

namespace vireon::transcript {

// When a frame was shown: its time from the start and its number.
struct FrameStamp {
  double seconds = 0.0;
  std::int64_t number = 0;
};

// One text from the moment it appeared until it was gone: `end` is the time of the first
// frame read without it (or the end of the video), the frame numbers are the first and
// the last frame read with it, and the box covers it at every size it grew through.
struct TranscriptEntry {
  double start = 0.0;
  double end = 0.0;
  std::int64_t firstFrame = 0;
  std::int64_t lastFrame = 0;
  PixelRect box;
  std::u16string text;
  // Read, or why some frame of it could not be read in full (see TextBlock::unread).
  reading::Unread unread = reading::Unread::Read;
};

// Follows text blocks from frame to frame. A block continues a text of the previous
// frame when their boxes overlap and it reads the same or extends it (dialogue typed
// letter by letter is one text growing); any other change ends the old text and starts
// a new one. Frames that could not be read are followed the same way, as texts of their
// own without text, unless a text read in their place follows at once: then they were its
// first letters, and the text starts with them.
class TextTracker {
 public:
  // Frames come in order of time.
  void Observe(const FrameStamp& frame, const std::vector<TextBlock>& blocks);

  // Ends every text still shown at `endSeconds` and hands out all entries in order of
  // their start (top to bottom, left to right among texts that start together). The
  // tracker is empty afterwards.
  std::vector<TranscriptEntry> Finish(double endSeconds);

 private:
  struct Track {
    TranscriptEntry entry;
    bool seen = false;
    bool absorbed = false;
  };

  Track* Continued(const TextBlock& block);

  std::vector<Track> shown_;
  std::vector<TranscriptEntry> finished_;
};

}  // namespace vireon::transcript
