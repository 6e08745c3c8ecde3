#include "transcript/text_tracker.h"

#include <algorithm>
#include <tuple>

namespace vireon::transcript {
namespace {

bool ReadsOnFrom(const std::u16string& text, const std::u16string& before) {
  return text.size() >= before.size() && text.compare(0, before.size(), before) == 0;
}

}  // namespace

TextTracker::Track* TextTracker::Continued(const TextBlock& block) {
  for (Track& track : shown_) {
    const bool sameKind = track.entry.text.empty() == block.text.empty();
    if (!track.seen && sameKind && track.entry.box.Overlaps(block.box) && ReadsOnFrom(block.text, track.entry.text)) return &track;
  }
  return nullptr;
}

void TextTracker::Observe(const FrameStamp& frame, const std::vector<TextBlock>& blocks) {
  for (Track& track : shown_) track.seen = false;
  std::vector<Track> started;
  for (const TextBlock& block : blocks) {
    if (Track* track = Continued(block)) {
      track->seen = true;
      track->entry.text = block.text;
      track->entry.box = track->entry.box.UnitedWith(block.box);
      track->entry.lastFrame = frame.number;
      if (block.unread != reading::Unread::Read) track->entry.unread = block.unread;
      continue;
    }
    Track track;
    track.entry = TranscriptEntry{frame.seconds, frame.seconds, frame.number, frame.number, block.box, block.text, block.unread};
    track.seen = true;
    started.push_back(std::move(track));
  }
  // Ink that could not be read until the frame before, where a text now stands, was that
  // text being typed: its first letters alone are often too few to read. The text starts
  // where the ink did.
  for (Track& text : started) {
    if (text.entry.text.empty()) continue;
    for (Track& track : shown_) {
      if (track.seen || !track.entry.text.empty() || !track.entry.box.Overlaps(text.entry.box)) continue;
      text.entry.start = track.entry.start;
      text.entry.firstFrame = track.entry.firstFrame;
      track.seen = true;  // taken up: neither shown on nor finished
      track.absorbed = true;
    }
  }
  for (Track& track : shown_) {
    if (track.seen) continue;
    track.entry.end = frame.seconds;
    finished_.push_back(std::move(track.entry));
  }
  std::erase_if(shown_, [](const Track& track) { return !track.seen || track.absorbed; });
  for (Track& track : started) shown_.push_back(std::move(track));
}

std::vector<TranscriptEntry> TextTracker::Finish(double endSeconds) {
  for (Track& track : shown_) {
    track.entry.end = std::max(endSeconds, track.entry.start);
    finished_.push_back(std::move(track.entry));
  }
  shown_.clear();
  std::vector<TranscriptEntry> entries = std::move(finished_);
  finished_.clear();
  std::stable_sort(entries.begin(), entries.end(), [](const TranscriptEntry& a, const TranscriptEntry& b) {
    return std::tie(a.start, a.box.top, a.box.left) < std::tie(b.start, b.box.top, b.box.left);
  });
  return entries;
}

}  // namespace vireon::transcript
