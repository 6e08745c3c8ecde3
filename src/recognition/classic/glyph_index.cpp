#include "recognition/classic/glyph_index.h"

#include <algorithm>
#include <limits>
#include <optional>

#include <mutex>

#include "recognition/classic/packed_bits.h"
#include "recognition/classic/sampled_windows.h"

namespace vireon {
namespace {

constexpr std::int32_t kNone = std::numeric_limits<std::int32_t>::max();
constexpr std::uint32_t kEmptySlot = std::numeric_limits<std::uint32_t>::max();

}  // namespace

// The patterns of one length, packed, in font order with duplicates kept.
class GlyphIndex::LengthGroup {
 public:
  LengthGroup(std::size_t length, const std::vector<std::pair<const std::string*, std::int32_t>>& patterns)
      : length_(length), words_(packed::WordsFor(length)), packed_(patterns.size() * words_, 0) {
    positions_.reserve(patterns.size());
    for (std::size_t k = 0; k < patterns.size(); ++k) {
      packed::Pack(*patterns[k].first, {packed_.data() + k * words_, words_});
      positions_.push_back(patterns[k].second);
    }
    BuildWholeTable();
    windows_.emplace(packed_, positions_.size(), words_, length_);
  }

  std::size_t Length() const { return length_; }

  // Lowest position whose pattern equals `box` (same length).
  std::int32_t Equal(const std::uint64_t* box) const { return Lookup(box, 0); }

  // Lowest position whose pattern occurs in `box` (box longer than the patterns).
  std::int32_t ContainedIn(const std::uint64_t* box, std::size_t boxLength) const {
    std::int32_t best = kNone;
    for (std::size_t start = 0; start + length_ <= boxLength; ++start) best = std::min(best, Lookup(box, start));
    return best;
  }

  // Lowest position whose pattern contains `box` (box shorter than the patterns), or
  // `best` when none below it does. Boxes too short for the window index are looked up
  // in a byte-window index built the first time one comes; the shortest are scanned.
  std::int32_t Containing(const std::uint64_t* box, std::size_t boxLength, std::int32_t best) const {
    if (windows_->Covers(boxLength)) return windows_->FirstContaining(packed_, positions_, box, boxLength, best);
    if (boxLength >= ByteWindows::kShortestBox) {
      std::call_once(byteWindowsBuilt_, [this] { byteWindows_.emplace(packed_, positions_.size(), words_, length_); });
      if (byteWindows_->Covers(boxLength)) return byteWindows_->FirstContaining(packed_, positions_, box, boxLength, best);
    }
    return Scan(box, boxLength, best);
  }

  std::size_t MemoryBytes() const {
    return packed_.capacity() * sizeof(std::uint64_t) + positions_.capacity() * sizeof(std::int32_t) +
           wholeHashes_.capacity() * sizeof(std::uint64_t) + wholeTable_.capacity() * sizeof(std::uint32_t) +
           windows_->MemoryBytes() + (byteWindows_ ? byteWindows_->MemoryBytes() : 0);
  }

 private:
  const std::uint64_t* Pattern(std::size_t k) const { return packed_.data() + k * words_; }

  // An open-addressing table of the distinct patterns, each at its lowest position.
  void BuildWholeTable() {
    std::size_t slots = 2;
    while (slots < 2 * positions_.size()) slots *= 2;
    wholeTable_.assign(slots, kEmptySlot);
    wholeHashes_.resize(positions_.size());
    for (std::size_t k = 0; k < positions_.size(); ++k) {
      const std::uint64_t hash = packed::HashAt(Pattern(k), 0, length_);
      wholeHashes_[k] = hash;
      for (std::size_t slot = hash & (slots - 1);; slot = (slot + 1) & (slots - 1)) {
        const std::uint32_t held = wholeTable_[slot];
        if (held == kEmptySlot) {
          wholeTable_[slot] = static_cast<std::uint32_t>(k);
          break;
        }
        if (wholeHashes_[held] == hash && packed::EqualAt(Pattern(held), 0, Pattern(k), length_)) break;
      }
    }
  }

  std::int32_t Lookup(const std::uint64_t* box, std::size_t start) const {
    const std::uint64_t hash = packed::HashAt(box, start, length_);
    const std::size_t mask = wholeTable_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
      const std::uint32_t held = wholeTable_[slot];
      if (held == kEmptySlot) return kNone;
      if (wholeHashes_[held] != hash) continue;
      // The pattern's bits against the box's, read from the box's offset.
      bool equal = true;
      for (std::size_t done = 0; equal && done < length_; done += packed::kWordBits) {
        const std::uint64_t mask64 = packed::LeadingMask(length_ - done);
        equal = ((packed::Window(box, start + done) ^ Pattern(held)[done / packed::kWordBits]) & mask64) == 0;
      }
      if (equal) return positions_[held];
    }
  }

  // Every pattern in font order, for boxes too short to cover a byte window.
  std::int32_t Scan(const std::uint64_t* box, std::size_t boxLength, std::int32_t best) const {
    for (std::size_t k = 0; k < positions_.size() && positions_[k] < best; ++k) {
      for (std::size_t offset = 0; offset + boxLength <= length_; ++offset) {
        if (packed::EqualAt(Pattern(k), offset, box, boxLength)) return positions_[k];
      }
    }
    return best;
  }

  std::size_t length_;
  std::size_t words_;                  // packed words per pattern, the spare one included
  std::vector<std::uint64_t> packed_;  // the patterns, `words_` each
  std::vector<std::int32_t> positions_;
  std::vector<std::uint64_t> wholeHashes_;  // hash of each whole pattern
  std::vector<std::uint32_t> wholeTable_;   // pattern numbers by hash, kEmptySlot where free
  // Windows for boxes of 23 bits or more, built with the index; byte windows for boxes of
  // 15 to 22 bits (a single row of a cell that narrow), built on first need.
  using ByteWindows = packed::SampledWindows<8, 8>;
  std::optional<packed::SampledWindows<16, 8>> windows_;
  mutable std::once_flag byteWindowsBuilt_;
  mutable std::optional<ByteWindows> byteWindows_;
};

GlyphIndex::GlyphIndex(const NftrFont& font) {
  std::vector<std::vector<std::pair<const std::string*, std::int32_t>>> byLength;
  std::vector<std::size_t> lengths;
  for (std::size_t i = 1; i < font.glyphs.size(); ++i) {
    const std::string& bits = font.glyphs[i].bits;
    const auto position = static_cast<std::int32_t>(i);
    if (bits.empty()) {
      if (firstEmpty_ == 0) firstEmpty_ = position;
      continue;
    }
    if (firstNonEmpty_ == 0) firstNonEmpty_ = position;
    auto found = std::find(lengths.begin(), lengths.end(), bits.size());
    if (found == lengths.end()) {
      lengths.push_back(bits.size());
      byLength.emplace_back();
      found = lengths.end() - 1;
    }
    byLength[static_cast<std::size_t>(found - lengths.begin())].emplace_back(&bits, position);
  }
  for (std::size_t g = 0; g < lengths.size(); ++g) groups_.push_back(std::make_unique<LengthGroup>(lengths[g], byLength[g]));
}

GlyphIndex::~GlyphIndex() = default;
GlyphIndex::GlyphIndex(GlyphIndex&&) noexcept = default;
GlyphIndex& GlyphIndex::operator=(GlyphIndex&&) noexcept = default;

std::int32_t GlyphIndex::FirstMatch(std::string_view box) const {
  // An empty box occurs in every non-empty pattern and in no empty one.
  if (box.empty()) return firstNonEmpty_;
  std::int32_t best = firstEmpty_ != 0 ? firstEmpty_ : kNone;
  std::vector<std::uint64_t> packedBox(packed::WordsFor(box.size()), 0);
  packed::Pack(box, packedBox);
  for (const auto& group : groups_) {
    if (group->Length() == box.size()) {
      best = std::min(best, group->Equal(packedBox.data()));
    } else if (group->Length() > box.size()) {
      best = group->Containing(packedBox.data(), box.size(), best);
    } else {
      best = std::min(best, group->ContainedIn(packedBox.data(), box.size()));
    }
  }
  return best == kNone ? 0 : best;
}

std::size_t GlyphIndex::MemoryBytes() const {
  std::size_t bytes = sizeof(*this);
  for (const auto& group : groups_) bytes += group->MemoryBytes();
  return bytes;
}

}  // namespace vireon
