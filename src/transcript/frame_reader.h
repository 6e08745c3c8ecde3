#pragma once

#include <optional>
#include <vector>

#include "platform/pixel_rect.h"
#include "reading/reading_service.h"
#include "transcript/game_pixel_change.h"
#include "transcript/text_block.h"

namespace vireon::transcript {

// What one frame's reading gave: its blocks, and what it showed of the recording.
struct FrameBlocks {
  std::vector<TextBlock> blocks;
  std::optional<reading::FrameLook> look;  // found on a degraded frame
  int scale = 1;                           // the enlargement a crisp frame was read at
  bool readText = false;
  bool degraded = false;  // read on the tolerant path, whose look may not have been kept
  // Set when only these parts of the frame were read: the blocks are those within them,
  // and the ones of the frame before outside them stand.
  std::optional<std::vector<PixelRect>> parts;
};

// How a changed frame is read: with the look the recording showed so far, if any, and
// whether that look must prove itself (after a scene change) before it is kept.
struct FramePlan {
  std::optional<reading::FrameLook> look;
  bool recheck = false;
  // The parts that changed, with the text they touch, when that is all that needs reading.
  std::optional<std::vector<PixelRect>> parts;
};

// Reads the text blocks of successive frames with the exact engine, through the reading
// service. A frame whose text area shows the same game pixels as the frame read last
// (within coding noise, for a lossy recording) is not read again: its blocks are the
// previous ones, so a held line costs one comparison of the area. The recording's look
// (enlargement, grid) is found on the first frame that holds text and given to the
// readings after it; after a scene change a reading that explains nothing with it finds
// it anew. Once the look is known, a frame that changed in a few places is read only
// there (the changed game pixels and the text they touch), and the blocks elsewhere stand.
class FrameReader {
 public:
  // `area` is the part of each frame to read (edges included); nothing reads whole frames.
  // The service, with the font it reads with, must outlive the reader.
  FrameReader(const reading::ReadingService& service, std::optional<PixelRect> area);

  const std::vector<TextBlock>& Read(const Picture& frame);

  // Read in steps, so the reading can run on other threads: Changed compares the frame's
  // text area with the frame read last and says whether the frame must be read, and how
  // (Plan); ReadBlocks reads it and touches nothing the reader keeps; Take(blocks, frame),
  // in frame order, then makes them the latest blocks and keeps what they showed. A part
  // read alone that cuts through a block of the frame before is read again whole there.
  bool Changed(const Picture& frame);
  FramePlan Plan() const;
  FrameBlocks ReadBlocks(const Picture& frame, const FramePlan& plan) const;
  const std::vector<TextBlock>& Take(FrameBlocks read, const Picture& frame);
  const std::vector<TextBlock>& Blocks() const { return blocks_; }

  // Until a frame with text was read, the recording's look is unknown: frames are best
  // read one at a time, each looking for it, rather than many at once without it.
  bool Settling() const { return !settled_; }

  // Frames read by the engine, as opposed to the ones the comparison settled.
  long long Readings() const { return readings_; }
  // Of those, the ones read only where they changed.
  long long PartReadings() const { return partReadings_; }

 private:
  PixelRect AreaOn(const Picture& frame) const;

  const reading::ReadingService& service_;
  std::optional<PixelRect> area_;
  GamePixelChange change_;
  std::optional<reading::FrameLook> look_;
  int scale_ = 1;
  bool settled_ = false;
  bool recheck_ = false;
  std::optional<std::vector<PixelRect>> parts_;  // of the frame last found changed
  std::vector<TextBlock> blocks_;
  long long readings_ = 0;
  long long partReadings_ = 0;
};

}  // namespace vireon::transcript
