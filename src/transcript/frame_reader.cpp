#include "transcript/frame_reader.h"

#include <algorithm>

#include "transcript/changed_region.h"

namespace vireon::transcript {
namespace {

// A look is taken from a reading of at least this many glyphs: the grid fitted to one or
// two letters (the first frame of typed dialogue) may be off by a fraction of a pixel,
// which a whole line would not allow.
constexpr long kLookEvidence = 6;
// ...and whose glyphs explain its ink: at most one character of ink that no glyph explains
// for this many glyphs. A wrong look (a smoothed 2x frame taken as 1x) still fits a few
// glyphs somewhere among the strokes, but leaves most of the ink unexplained.
constexpr long kGlyphsPerUnexplained = 10;

long GlyphsRead(const reading::Reading& reading) {
  return static_cast<long>(std::count_if(reading.characters.begin(), reading.characters.end(), [](const reading::ReadCharacter& character) {
    return character.kind == reading::CharacterKind::Glyph && !character.placeholder;
  }));
}

long Unexplained(const reading::Reading& reading) {
  return static_cast<long>(std::count_if(reading.characters.begin(), reading.characters.end(),
                                         [](const reading::ReadCharacter& character) { return character.placeholder; }));
}

bool InkExplained(const reading::Reading& reading) { return Unexplained(reading) * kGlyphsPerUnexplained <= GlyphsRead(reading); }

bool ExplainsItsInk(const reading::Reading& reading) { return GlyphsRead(reading) >= kLookEvidence && InkExplained(reading); }

bool HasText(const reading::Reading& reading) { return GlyphsRead(reading) > 0; }

std::vector<TextBlock> BlocksOfReading(const reading::Reading& reading, bool whole) {
  if (!whole) return BlocksOf(reading.characters);
  // A whole frame is searched for its blocks of text, as a whole screenshot is.
  std::vector<TextBlock> blocks;
  for (const reading::ReadBlock& block : reading.blocks.value_or(std::vector<reading::ReadBlock>())) {
    for (TextBlock& piece : BlocksOf(block.characters)) blocks.push_back(std::move(piece));
  }
  std::stable_sort(blocks.begin(), blocks.end(), [](const TextBlock& a, const TextBlock& b) { return a.box.top < b.box.top; });
  return blocks;
}

// The blocks with the reading's outcome: a spent budget marks what was read; in the area
// given (a dialogue box), ink that no glyph explains, with nothing read, is a block
// without text over the area, so the transcript shows that those frames could not be read
// rather than nothing. A whole frame of scenery alone is no text, not an unread one.
std::vector<TextBlock> WithOutcome(std::vector<TextBlock> blocks, const reading::Reading& reading, bool whole) {
  using reading::Unread;
  if (reading.unread == Unread::Read || reading.unread == Unread::NoInk) return blocks;
  if (whole && reading.unread == Unread::InkNotExplained) return blocks;
  if (blocks.empty()) {
    blocks.push_back(TextBlock{reading.rectangle, std::u16string(), reading.unread});
    return blocks;
  }
  if (reading.unread != Unread::InkNotExplained) {
    for (TextBlock& block : blocks) block.unread = reading.unread;
  }
  return blocks;
}

// A part is read alone only while it is at most this share of the area: beyond, reading
// the whole area costs about as much and needs no piecing together.
constexpr int kPartShareDenominator = 2;

long long PixelsOf(const PixelRect& rect) { return rect.Empty() ? 0 : static_cast<long long>(rect.Width()) * rect.Height(); }

bool Within(const PixelRect& inner, const PixelRect& outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top && inner.bottom <= outer.bottom;
}

}  // namespace

FrameReader::FrameReader(const reading::ReadingService& service, std::optional<PixelRect> area)
    : service_(service), area_(area) {}

PixelRect FrameReader::AreaOn(const Picture& frame) const {
  const PixelRect whole = PixelRect::Sized(0, 0, frame.width, frame.height);
  return area_ ? area_->ClippedTo(whole) : whole;
}

bool FrameReader::Changed(const Picture& frame) {
  const PixelRect area = AreaOn(frame);
  if (area.Empty()) {
    // Nothing to read: the frame's blocks are none, whatever came before.
    blocks_.clear();
    change_.Forget();
    return false;
  }
  // A lossy recording (one with a look) is compared at its game pixels; a crisp one pixel
  // for pixel at the scale it was read at.
  reading::FrameLook sampling = look_.value_or(reading::FrameLook{static_cast<double>(scale_), 0.0, 0.0});
  const Change change = change_.Compare(frame, area, sampling, look_ ? Tolerance::CodingNoise : Tolerance::Exact);
  if (change == Change::None && readings_ > 0) return false;
  if (change == Change::Scene && look_) recheck_ = true;
  parts_.reset();
  // Parts are read once the recording is settled: with its look (lossy) or at its scale
  // (crisp, where a selection finds the scale itself).
  if (change == Change::Some && settled_ && !recheck_ && readings_ > 0) {
    std::vector<PixelRect> parts = ChangedRegions(change_.Kept(), change_.Before(), sampling.enlargement, area);
    long long pixels = 0;
    for (const PixelRect& part : parts) pixels += PixelsOf(part);
    if (pixels * kPartShareDenominator <= PixelsOf(area)) parts_ = std::move(parts);
  }
  ++readings_;
  return true;
}

FramePlan FrameReader::Plan() const { return FramePlan{look_, recheck_, parts_}; }

FrameBlocks FrameReader::ReadBlocks(const Picture& frame, const FramePlan& plan) const {
  if (plan.parts) {
    FrameBlocks partBlocks;
    partBlocks.look = plan.look;
    partBlocks.degraded = plan.look.has_value();
    partBlocks.parts = plan.parts;
    for (const PixelRect& part : *plan.parts) {
      // Read as a selection, also on whole frames: the part holds the text around the
      // change alone, and a selection keeps small marks (a full stop typed last) that the
      // search of a whole frame for its blocks can take for coding noise.
      const reading::FrameReading read = service_.ReadFrame(frame, part, plan.look);
      // A part that does not read in full (a budget spent, ink no glyph explains) is read
      // again as the whole frame would be, so it says what it says of it.
      if (read.reading.unread != reading::Unread::Read && read.reading.unread != reading::Unread::NoInk) {
        return ReadBlocks(frame, FramePlan{plan.look, plan.recheck, std::nullopt});
      }
      for (TextBlock& block : BlocksOfReading(read.reading, false)) partBlocks.blocks.push_back(std::move(block));
      partBlocks.scale = read.reading.scale;
    }
    return partBlocks;
  }
  const std::optional<PixelRect> area = area_ ? std::optional<PixelRect>(AreaOn(frame)) : std::nullopt;
  reading::FrameReading read = service_.ReadFrame(frame, area, plan.look);
  // A look that explains nothing where there is ink no longer holds: the scene changed
  // how the game is shown, and the frame shows its own.
  if (plan.look && plan.recheck && !HasText(read.reading) && read.reading.unread == reading::Unread::InkNotExplained) {
    read = service_.ReadFrame(frame, area, std::nullopt);
  }
  FrameBlocks blocks;
  if (area_ && !plan.look && read.look && !InkExplained(read.reading)) {
    // The first letters of a box read before the recording's look is known, on a grid
    // estimated from them alone, can come out as a few glyphs, or none, among strokes none
    // explains: those frames could not be read, and become the start of the text read
    // after them.
    read.reading.characters.clear();
    read.reading.unread = reading::Unread::InkNotExplained;
  }
  blocks.blocks = WithOutcome(BlocksOfReading(read.reading, !area_), read.reading, !area_);
  blocks.look = read.look;
  blocks.scale = read.reading.scale;
  blocks.readText = HasText(read.reading);
  blocks.degraded = read.look.has_value();
  // The look a frame was read with stands; one found on it is kept only on enough evidence.
  if (read.look && read.look != plan.look && !ExplainsItsInk(read.reading)) blocks.look.reset();
  return blocks;
}

const std::vector<TextBlock>& FrameReader::Take(FrameBlocks read, const Picture& frame) {
  if (read.parts) {
    // The blocks of the frame before stand outside the parts; one a part cuts through
    // changed where it was not read, and the frame is read whole.
    const std::vector<PixelRect>& parts = *read.parts;
    auto touched = [&](const TextBlock& block) {
      return std::any_of(parts.begin(), parts.end(), [&](const PixelRect& part) { return block.box.Overlaps(part); });
    };
    const bool cut = std::any_of(blocks_.begin(), blocks_.end(), [&](const TextBlock& block) {
      return touched(block) && std::none_of(parts.begin(), parts.end(), [&](const PixelRect& part) { return Within(block.box, part); });
    });
    if (cut) return Take(ReadBlocks(frame, FramePlan{look_, recheck_, std::nullopt}), frame);
    ++partReadings_;
    std::vector<TextBlock> blocks;
    for (const TextBlock& block : blocks_) {
      if (!touched(block)) blocks.push_back(block);
    }
    for (TextBlock& block : read.blocks) blocks.push_back(std::move(block));
    std::stable_sort(blocks.begin(), blocks.end(), [](const TextBlock& a, const TextBlock& b) { return a.box.top < b.box.top; });
    blocks_ = std::move(blocks);
    return blocks_;
  }
  blocks_ = std::move(read.blocks);
  if (read.readText) {
    if (read.look) {
      look_ = read.look;
      settled_ = true;
      recheck_ = false;
    } else if (!look_ && !read.degraded) {
      // A crisp recording needs no look: it is compared pixel for pixel at its scale.
      scale_ = read.scale;
      settled_ = true;
    }
  }
  return blocks_;
}

const std::vector<TextBlock>& FrameReader::Read(const Picture& frame) {
  if (!Changed(frame)) return blocks_;
  return Take(ReadBlocks(frame, Plan()), frame);
}

}  // namespace vireon::transcript
