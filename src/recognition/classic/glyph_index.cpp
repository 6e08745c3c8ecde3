#include "recognition/classic/glyph_index.h"

#include <algorithm>
#include <bit>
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

// The patterns of one length, packed, in font order with duplicates kept. The tables are
// either built here (owned) or kept from an earlier build and used where they lie.
class GlyphIndex::LengthGroup {
 public:
  LengthGroup(std::size_t length, const std::vector<std::pair<std::string_view, std::int32_t>>& patterns)
      : length_(length), words_(packed::WordsFor(length)), ownedPacked_(patterns.size() * words_, 0) {
    ownedPositions_.reserve(patterns.size());
    for (std::size_t k = 0; k < patterns.size(); ++k) {
      packed::Pack(patterns[k].first, {ownedPacked_.data() + k * words_, words_});
      ownedPositions_.push_back(patterns[k].second);
    }
    packed_ = ownedPacked_;
    positions_ = ownedPositions_;
    BuildWholeTable();
    windows_.emplace(packed_, positions_.size(), words_, length_);
  }

  // Tables that passed Kept's checks.
  LengthGroup(const GroupTables& tables, packed::SampledWindows<16, 8> windows)
      : length_(tables.length), words_(packed::WordsFor(tables.length)), packed_(tables.packed), positions_(tables.positions),
        wholeHashes_(tables.hashes), wholeTable_(tables.table), windows_(std::move(windows)) {}

  // A group over kept tables, or nothing when they break a rule a build keeps: sizes that
  // agree, positions rising within 1..lastPosition, every pattern's bits past its length
  // clear, the hash of each pattern its own, a table of a power-of-two size with a free
  // slot (a search stops only at one) naming patterns that exist, and a window index of
  // the right shape.
  static std::unique_ptr<LengthGroup> Kept(const GroupTables& t, std::int32_t lastPosition) {
    if (t.length == 0 || t.length > kMaxPatternBits) return nullptr;
    const std::size_t words = packed::WordsFor(t.length);
    const std::size_t count = t.positions.size();
    if (count == 0 || t.packed.size() != count * words || t.hashes.size() != count) return nullptr;
    for (std::size_t k = 0; k < count; ++k) {
      if (t.positions[k] < 1 || t.positions[k] > lastPosition || (k > 0 && t.positions[k] <= t.positions[k - 1])) return nullptr;
      const std::uint64_t* pattern = t.packed.data() + k * words;
      const std::size_t lastBits = t.length % packed::kWordBits;
      if (pattern[words - 1] != 0 || (lastBits != 0 && (pattern[words - 2] & ~packed::LeadingMask(lastBits)) != 0)) return nullptr;
      if (t.hashes[k] != packed::HashAt(pattern, 0, t.length)) return nullptr;
    }
    const std::size_t slots = t.table.size();
    if (slots < 2 || !std::has_single_bit(slots) || slots < 2 * count) return nullptr;
    // A build lists each distinct pattern once, so at most `count` slots are taken and at
    // least half the table is free.
    std::size_t taken = 0;
    for (const std::uint32_t held : t.table) {
      if (held == kEmptySlot) continue;
      if (held >= count) return nullptr;
      ++taken;
    }
    if (taken > count) return nullptr;
    auto windows = packed::SampledWindows<16, 8>::FromTables(count, words, t.length, t.windowStarts, t.windowEntries);
    if (!windows) return nullptr;
    return std::make_unique<LengthGroup>(t, std::move(*windows));
  }

  std::size_t Length() const { return length_; }

  GroupTables Tables() const { return {length_, packed_, positions_, wholeHashes_, wholeTable_, windows_->Starts(), windows_->Entries()}; }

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
    return ownedPacked_.capacity() * sizeof(std::uint64_t) + ownedPositions_.capacity() * sizeof(std::int32_t) +
           ownedHashes_.capacity() * sizeof(std::uint64_t) + ownedTable_.capacity() * sizeof(std::uint32_t) +
           windows_->MemoryBytes() + (byteWindows_ ? byteWindows_->MemoryBytes() : 0);
  }

 private:
  // A pattern is a glyph record's bytes after the first, 8 bits each, and a record is at
  // most 32,767 bytes long.
  static constexpr std::size_t kMaxPatternBits = 8 * 32767;

  const std::uint64_t* Pattern(std::size_t k) const { return packed_.data() + k * words_; }

  // An open-addressing table of the distinct patterns, each at its lowest position.
  void BuildWholeTable() {
    std::size_t slots = 2;
    while (slots < 2 * positions_.size()) slots *= 2;
    ownedTable_.assign(slots, kEmptySlot);
    ownedHashes_.resize(positions_.size());
    for (std::size_t k = 0; k < positions_.size(); ++k) {
      const std::uint64_t hash = packed::HashAt(Pattern(k), 0, length_);
      ownedHashes_[k] = hash;
      for (std::size_t slot = hash & (slots - 1);; slot = (slot + 1) & (slots - 1)) {
        const std::uint32_t held = ownedTable_[slot];
        if (held == kEmptySlot) {
          ownedTable_[slot] = static_cast<std::uint32_t>(k);
          break;
        }
        if (ownedHashes_[held] == hash && packed::EqualAt(Pattern(held), 0, Pattern(k), length_)) break;
      }
    }
    wholeHashes_ = ownedHashes_;
    wholeTable_ = ownedTable_;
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
  std::size_t words_;                        // packed words per pattern, the spare one included
  std::span<const std::uint64_t> packed_;    // the patterns, `words_` each
  std::span<const std::int32_t> positions_;
  std::span<const std::uint64_t> wholeHashes_;  // hash of each whole pattern
  std::span<const std::uint32_t> wholeTable_;   // pattern numbers by hash, kEmptySlot where free
  std::vector<std::uint64_t> ownedPacked_;      // the tables when built here, empty when kept
  std::vector<std::int32_t> ownedPositions_;
  std::vector<std::uint64_t> ownedHashes_;
  std::vector<std::uint32_t> ownedTable_;
  // Windows for boxes of 23 bits or more, built with the index; byte windows for boxes of
  // 15 to 22 bits (a single row of a cell that narrow), built on first need.
  using ByteWindows = packed::SampledWindows<8, 8>;
  std::optional<packed::SampledWindows<16, 8>> windows_;
  mutable std::once_flag byteWindowsBuilt_;
  mutable std::optional<ByteWindows> byteWindows_;
};

GlyphIndex::GlyphIndex(const NftrFont& font) {
  std::vector<std::vector<std::pair<std::string_view, std::int32_t>>> byLength;
  std::vector<std::size_t> lengths;
  for (std::size_t i = 1; i < font.glyphs.size(); ++i) {
    const std::string_view bits = font.glyphs[i].bits;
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
    byLength[static_cast<std::size_t>(found - lengths.begin())].emplace_back(bits, position);
  }
  for (std::size_t g = 0; g < lengths.size(); ++g) groups_.push_back(std::make_unique<LengthGroup>(lengths[g], byLength[g]));
}

std::vector<GlyphIndex::GroupTables> GlyphIndex::Groups() const {
  std::vector<GroupTables> tables;
  for (const auto& group : groups_) tables.push_back(group->Tables());
  return tables;
}

std::optional<GlyphIndex> GlyphIndex::FromTables(std::int32_t firstEmpty, std::int32_t firstNonEmpty, std::int32_t lastPosition,
                                                 const std::vector<GroupTables>& groups, std::shared_ptr<const void> owner) {
  if (lastPosition < 0 || firstEmpty < 0 || firstEmpty > lastPosition || firstNonEmpty < 0 || firstNonEmpty > lastPosition) {
    return std::nullopt;
  }
  // Every non-empty pattern is in a group, so the lowest position of all groups is the
  // first non-empty one; groups have lengths of their own.
  GlyphIndex index;
  index.firstEmpty_ = firstEmpty;
  index.firstNonEmpty_ = firstNonEmpty;
  std::int32_t lowest = 0;
  for (std::size_t g = 0; g < groups.size(); ++g) {
    for (std::size_t h = 0; h < g; ++h) {
      if (groups[h].length == groups[g].length) return std::nullopt;
    }
    std::unique_ptr<LengthGroup> group = LengthGroup::Kept(groups[g], lastPosition);
    if (!group) return std::nullopt;
    const std::int32_t first = groups[g].positions.front();
    if (lowest == 0 || first < lowest) lowest = first;
    index.groups_.push_back(std::move(group));
  }
  if (lowest != firstNonEmpty || (firstEmpty != 0 && firstEmpty == firstNonEmpty)) return std::nullopt;
  index.owner_ = std::move(owner);
  return index;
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
