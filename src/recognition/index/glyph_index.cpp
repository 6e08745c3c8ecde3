#include "glyph_index.h"

#include <algorithm>
#include <limits>

#include "packed_bits.h"

namespace vireon {
namespace {

constexpr std::int32_t kNone = std::numeric_limits<std::int32_t>::max();
constexpr std::uint32_t kEmptySlot = std::numeric_limits<std::uint32_t>::max();

// The window index: every pattern's 16-bit windows that start at multiples of 8 bits. A
// box of at least 16 + 8 - 1 bits that occurs in a pattern covers one such window
// entirely, whatever the offset of the occurrence.
constexpr std::size_t kWindowBits = 16;
constexpr std::size_t kWindowStep = 8;
constexpr std::size_t kWindowValues = std::size_t{1} << kWindowBits;
constexpr std::size_t kShortestIndexedBox = kWindowBits + kWindowStep - 1;

std::uint32_t WindowValue(const std::uint64_t* words, std::size_t offset) {
  return static_cast<std::uint32_t>(packed::Window(words, offset) >> (packed::kWordBits - kWindowBits));
}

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
    BuildWindowIndex();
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
  // `best` when none below it does.
  std::int32_t Containing(const std::uint64_t* box, std::size_t boxLength, std::int32_t best) const {
    if (boxLength < kShortestIndexedBox || windowStarts_.empty()) return Scan(box, boxLength, best);
    // An occurrence at pattern offset p first covers the window that starts at the next
    // multiple of the step, at box offset (step - p % step) % step, and every step after
    // it: one residue class of box offsets. Each class is searched through its rarest
    // window.
    for (std::size_t residue = 0; residue < kWindowStep; ++residue) {
      std::size_t chosen = residue;
      std::uint32_t chosenValue = WindowValue(box, residue);
      for (std::size_t offset = residue + kWindowStep; offset + kWindowBits <= boxLength; offset += kWindowStep) {
        const std::uint32_t value = WindowValue(box, offset);
        if (BucketSize(value) < BucketSize(chosenValue)) chosen = offset, chosenValue = value;
      }
      best = std::min(best, FirstInBucket(box, boxLength, chosen, chosenValue, best));
    }
    return best;
  }

  std::size_t MemoryBytes() const {
    return packed_.capacity() * sizeof(std::uint64_t) + positions_.capacity() * sizeof(std::int32_t) +
           wholeHashes_.capacity() * sizeof(std::uint64_t) + wholeTable_.capacity() * sizeof(std::uint32_t) +
           windowStarts_.capacity() * sizeof(std::uint32_t) + windowEntries_.capacity() * sizeof(std::uint32_t);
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

  // Windows sorted by value with a counting sort, so that each value's entries stay in
  // font order: the first one that verifies is the lowest position.
  void BuildWindowIndex() {
    if (length_ < kWindowBits) return;
    samples_ = (length_ - kWindowBits) / kWindowStep + 1;
    const std::size_t entries = positions_.size() * samples_;
    if (entries >= kEmptySlot) return;  // too many to number: such a group is scanned
    windowStarts_.assign(kWindowValues + 1, 0);
    for (std::size_t k = 0; k < positions_.size(); ++k) {
      for (std::size_t t = 0; t < samples_; ++t) ++windowStarts_[WindowValue(Pattern(k), t * kWindowStep) + 1];
    }
    for (std::size_t v = 1; v <= kWindowValues; ++v) windowStarts_[v] += windowStarts_[v - 1];
    std::vector<std::uint32_t> next(windowStarts_.begin(), windowStarts_.end() - 1);
    windowEntries_.resize(entries);
    std::uint32_t entry = 0;
    for (std::size_t k = 0; k < positions_.size(); ++k) {
      for (std::size_t t = 0; t < samples_; ++t, ++entry) windowEntries_[next[WindowValue(Pattern(k), t * kWindowStep)]++] = entry;
    }
  }

  std::uint32_t BucketSize(std::uint32_t value) const { return windowStarts_[value + 1] - windowStarts_[value]; }

  // The lowest position below `best` whose pattern holds `box` where its window sampled
  // with `value` sits at box offset `boxOffset`.
  std::int32_t FirstInBucket(const std::uint64_t* box, std::size_t boxLength, std::size_t boxOffset, std::uint32_t value,
                             std::int32_t best) const {
    for (std::uint32_t i = windowStarts_[value]; i < windowStarts_[value + 1]; ++i) {
      const std::size_t k = windowEntries_[i] / samples_;
      if (positions_[k] >= best) break;
      const std::size_t sampleStart = windowEntries_[i] % samples_ * kWindowStep;
      if (sampleStart < boxOffset || sampleStart - boxOffset + boxLength > length_) continue;
      if (packed::EqualAt(Pattern(k), sampleStart - boxOffset, box, boxLength)) return positions_[k];
    }
    return best;
  }

  // Every pattern in font order, for boxes too short to cover a sampled window.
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
  std::size_t samples_ = 0;                 // sampled windows per pattern
  std::vector<std::uint32_t> windowStarts_;   // per window value, where its entries start
  std::vector<std::uint32_t> windowEntries_;  // pattern number * samples_ + sample number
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
