#pragma once

#include <optional>
#include <vector>

#include "platform/pixel_rect.h"
#include "reading/reading_service.h"
#include "transcript/text_block.h"

namespace vireon::transcript {

// Reads the text blocks of successive frames with the exact engine, through the reading
// service. A frame whose text
// area shows the same pixels as the previous frame's is not read again: its blocks are
// the previous ones, so a held line costs one comparison of the area.
class FrameReader {
 public:
  // `area` is the part of each frame to read (edges included); nothing reads whole frames.
  // The service, with the font it reads with, must outlive the reader.
  FrameReader(const reading::ReadingService& service, std::optional<PixelRect> area);

  const std::vector<TextBlock>& Read(const Picture& frame);

  // Read in two steps, so the reading can run on other threads: Changed compares the
  // frame's text area with the previous frame's, keeps the new one and says whether the
  // frame must be read; ReadBlocks reads it and touches nothing the reader keeps.
  // Take(blocks) then makes them the previous frame's blocks.
  bool Changed(const Picture& frame);
  std::vector<TextBlock> ReadBlocks(const Picture& frame) const;
  const std::vector<TextBlock>& Take(std::vector<TextBlock> blocks);
  const std::vector<TextBlock>& Blocks() const { return blocks_; }

  // Frames read by the engine, as opposed to the ones the comparison settled.
  long long Readings() const { return readings_; }

 private:
  PixelRect AreaOn(const Picture& frame) const;
  bool SameAreaAsBefore(const Picture& frame, const PixelRect& area) const;
  void KeepArea(const Picture& frame, const PixelRect& area);

  const reading::ReadingService& service_;
  std::optional<PixelRect> area_;
  PixelRect previousArea_;
  std::vector<Color> previousPixels_;
  std::vector<TextBlock> blocks_;
  long long readings_ = 0;
};

}  // namespace vireon::transcript
