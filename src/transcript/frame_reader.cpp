#include "transcript/frame_reader.h"

#include <algorithm>
#include <cstring>

#include "recognition/exact/exact_blocks.h"

namespace vireon::transcript {

FrameReader::FrameReader(const exact::ExactFontIndex& font, std::optional<exact::PixelRect> area, exact::ExactOptions options)
    : font_(font), area_(area), options_(std::move(options)) {}

exact::PixelRect FrameReader::AreaOn(const Picture& frame) const {
  const exact::PixelRect whole{0, 0, frame.width - 1, frame.height - 1};
  if (!area_) return whole;
  return exact::PixelRect{std::max(area_->left, 0), std::max(area_->top, 0), std::min(area_->right, whole.right),
                          std::min(area_->bottom, whole.bottom)};
}

bool FrameReader::SameAreaAsBefore(const Picture& frame, const exact::PixelRect& area) const {
  const exact::PixelRect& before = previousArea_;
  if (readings_ == 0 || before.left != area.left || before.top != area.top || before.right != area.right || before.bottom != area.bottom) {
    return false;
  }
  const auto width = static_cast<std::size_t>(area.Width());
  const Color* kept = previousPixels_.data();
  for (int y = area.top; y <= area.bottom; ++y, kept += width) {
    const Color* row = frame.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(area.left);
    if (std::memcmp(row, kept, width * sizeof(Color)) != 0) return false;
  }
  return true;
}

void FrameReader::KeepArea(const Picture& frame, const exact::PixelRect& area) {
  previousArea_ = area;
  previousPixels_.resize(static_cast<std::size_t>(area.Width()) * static_cast<std::size_t>(area.Height()));
  Color* kept = previousPixels_.data();
  for (int y = area.top; y <= area.bottom; ++y, kept += area.Width()) {
    const Color* row = frame.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) + static_cast<std::size_t>(area.left);
    std::memcpy(kept, row, static_cast<std::size_t>(area.Width()) * sizeof(Color));
  }
}

bool FrameReader::Changed(const Picture& frame) {
  const exact::PixelRect area = AreaOn(frame);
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
  if (area_) return BlocksOf(exact::ReadExact(font_, frame, AreaOn(frame), options_));
  // A whole frame is searched for its blocks of text, as a whole screenshot is.
  std::vector<TextBlock> blocks;
  for (const exact::ExactBlock& block : exact::ReadScreen(font_, frame, options_).blocks) {
    for (TextBlock& piece : BlocksOf(block.reading)) blocks.push_back(std::move(piece));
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
