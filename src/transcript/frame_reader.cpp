#include "transcript/frame_reader.h"

#include <algorithm>
#include <cstring>


namespace vireon::transcript {

FrameReader::FrameReader(const reading::ReadingService& service, std::optional<PixelRect> area)
    : service_(service), area_(area) {}

PixelRect FrameReader::AreaOn(const Picture& frame) const {
  const PixelRect whole = PixelRect::Sized(0, 0, frame.width, frame.height);
  return area_ ? area_->ClippedTo(whole) : whole;
}

bool FrameReader::SameAreaAsBefore(const Picture& frame, const PixelRect& area) const {
  const PixelRect& before = previousArea_;
  if (readings_ == 0 || before != area) return false;
  const auto width = static_cast<std::size_t>(area.Width());
  const Color* kept = previousPixels_.data();
  for (int y = area.top; y <= area.bottom; ++y, kept += width) {
    const Color* row = frame.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(area.left);
    if (std::memcmp(row, kept, width * sizeof(Color)) != 0) return false;
  }
  return true;
}

void FrameReader::KeepArea(const Picture& frame, const PixelRect& area) {
  previousArea_ = area;
  previousPixels_.resize(static_cast<std::size_t>(area.Width()) * static_cast<std::size_t>(area.Height()));
  Color* kept = previousPixels_.data();
  for (int y = area.top; y <= area.bottom; ++y, kept += area.Width()) {
    const Color* row = frame.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(area.left);
    std::memcpy(kept, row, static_cast<std::size_t>(area.Width()) * sizeof(Color));
  }
}

bool FrameReader::Changed(const Picture& frame) {
  const PixelRect area = AreaOn(frame);
  if (area.Empty()) {
    // Nothing to read: the frame's blocks are none, whatever came before.
    blocks_.clear();
    return false;
  }
  if (SameAreaAsBefore(frame, area)) return false;
  KeepArea(frame, area);
  ++readings_;
  return true;
}

std::vector<TextBlock> FrameReader::ReadBlocks(const Picture& frame) const {
  if (area_) return BlocksOf(service_.ReadFrame(frame, AreaOn(frame)).characters);
  // A whole frame is searched for its blocks of text, as a whole screenshot is.
  std::vector<TextBlock> blocks;
  const reading::Reading whole = service_.ReadFrame(frame, std::nullopt);
  for (const reading::ReadBlock& block : whole.blocks.value_or(std::vector<reading::ReadBlock>())) {
    for (TextBlock& piece : BlocksOf(block.characters)) blocks.push_back(std::move(piece));
  }
  std::stable_sort(blocks.begin(), blocks.end(), [](const TextBlock& a, const TextBlock& b) { return a.box.top < b.box.top; });
  return blocks;
}

const std::vector<TextBlock>& FrameReader::Take(std::vector<TextBlock> blocks) {
  blocks_ = std::move(blocks);
  return blocks_;
}

const std::vector<TextBlock>& FrameReader::Read(const Picture& frame) {
  if (!Changed(frame)) return blocks_;
  return Take(ReadBlocks(frame));
}

}  // namespace vireon::transcript
