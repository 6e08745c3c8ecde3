#include "recognition/classic/glyph_index.h"

#include <algorithm>
#include <bit>
#include <utility>
#include <limits>

namespace vireon {
namespace {

constexpr std::int32_t kNone = std::numeric_limits<std::int32_t>::max();

// Polynomial hashing modulo the Mersenne prime 2^61 - 1. Hashing modulo 2^64 would be
// easy to defeat with binary texts, and a hit is always confirmed by comparing the texts.
constexpr std::uint64_t kModulus = (std::uint64_t{1} << 61) - 1;
constexpr std::uint64_t kBase = 1'000'003;

std::uint64_t MulMod(std::uint64_t a, std::uint64_t b) {
  __extension__ using Wide = unsigned __int128;
  const Wide product = static_cast<Wide>(a) * b;
  const std::uint64_t folded = static_cast<std::uint64_t>(product & kModulus) + static_cast<std::uint64_t>(product >> 61);
  return folded >= kModulus ? folded - kModulus : folded;
}

std::uint64_t AddMod(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t sum = a + b;
  return sum >= kModulus ? sum - kModulus : sum;
}

std::uint64_t SubMod(std::uint64_t a, std::uint64_t b) { return a >= b ? a - b : a + kModulus - b; }

// Pattern characters as small codes; the separator between patterns sorts lowest.
constexpr std::uint8_t kSeparator = 0;
std::uint8_t Code(char c) { return c == '1' ? 2 : 1; }

std::uint64_t HashOf(std::string_view text) {
  std::uint64_t hash = 0;
  for (char c : text) hash = AddMod(MulMod(hash, kBase), Code(c));
  return hash;
}

}  // namespace

class GlyphIndex::LengthGroup {
 public:
  LengthGroup(std::size_t length, std::vector<std::pair<const std::string*, std::int32_t>> patterns)
      : length_(length), stride_(length + 1) {
    // Distinct patterns only, each with the lowest position that holds it.
    std::sort(patterns.begin(), patterns.end(), [](const auto& a, const auto& b) {
      return *a.first != *b.first ? *a.first < *b.first : a.second < b.second;
    });
    const std::string* previous = nullptr;
    for (const auto& [bits, position] : patterns) {
      if (previous != nullptr && *previous == *bits) continue;
      previous = bits;
      distinct_.push_back(position);
      for (char c : *bits) text_.push_back(Code(c));
      text_.push_back(kSeparator);
    }
    BuildHashes();
    basePower_ = 1;
    for (std::size_t i = 0; i < length_; ++i) basePower_ = MulMod(basePower_, kBase);
    BuildSuffixArray();
    BuildRangeMinimum();
  }

  std::size_t Length() const { return length_; }

  // Lowest position whose pattern equals `box` (same length).
  std::int32_t Equal(std::string_view box) const { return Lookup(HashOf(box), box); }

  // Lowest position whose pattern occurs in `box` (box longer than the patterns).
  std::int32_t ContainedIn(std::string_view box, const std::vector<std::uint64_t>& prefixHash) const {
    std::int32_t best = kNone;
    for (std::size_t start = 0; start + length_ <= box.size(); ++start) {
      const std::uint64_t hash = SubMod(prefixHash[start + length_], MulMod(prefixHash[start], basePower_));
      best = std::min(best, Lookup(hash, box.substr(start, length_)));
    }
    return best;
  }

  // Lowest position whose pattern contains `box` (box shorter than the patterns).
  std::int32_t Containing(std::string_view box) const {
    const auto compare = [&](std::uint32_t suffix) {
      for (std::size_t j = 0; j < box.size(); ++j) {
        const std::uint8_t a = text_[suffix + j];
        const std::uint8_t b = Code(box[j]);
        if (a != b) return a < b ? -1 : 1;
      }
      return 0;
    };
    const auto lower = std::partition_point(suffixes_.begin(), suffixes_.end(), [&](std::uint32_t s) { return compare(s) < 0; });
    const auto upper = std::partition_point(lower, suffixes_.end(), [&](std::uint32_t s) { return compare(s) == 0; });
    return RangeMinimum(static_cast<std::size_t>(lower - suffixes_.begin()), static_cast<std::size_t>(upper - suffixes_.begin()));
  }

  std::size_t MemoryBytes() const {
    std::size_t bytes = text_.capacity() + suffixes_.capacity() * 4 + distinct_.capacity() * 4 + next_.capacity() * 4;
    bytes += buckets_.size() * (sizeof(std::uint64_t) + sizeof(std::uint32_t) + 2 * sizeof(void*));
    for (const auto& level : sparse_) bytes += level.capacity() * 4;
    return bytes;
  }

 private:
  bool PatternEquals(std::size_t k, std::string_view box) const {
    const std::uint8_t* p = text_.data() + k * stride_;
    for (std::size_t j = 0; j < length_; ++j) {
      if (p[j] != Code(box[j])) return false;
    }
    return true;
  }

  void BuildHashes() {
    next_.assign(distinct_.size(), kNoPattern);
    for (std::size_t k = 0; k < distinct_.size(); ++k) {
      std::uint64_t hash = 0;
      for (std::size_t j = 0; j < length_; ++j) hash = AddMod(MulMod(hash, kBase), text_[k * stride_ + j]);
      auto [it, inserted] = buckets_.try_emplace(hash, static_cast<std::uint32_t>(k));
      if (!inserted) {
        next_[k] = it->second;
        it->second = static_cast<std::uint32_t>(k);
      }
    }
  }

  std::int32_t Lookup(std::uint64_t hash, std::string_view box) const {
    const auto it = buckets_.find(hash);
    if (it == buckets_.end()) return kNone;
    for (std::uint32_t k = it->second; k != kNoPattern; k = next_[k]) {
      if (PatternEquals(k, box)) return distinct_[k];
    }
    return kNone;
  }

  // Suffix array by prefix doubling. Only the order of the first length + 1 characters
  // matters (a box never holds a separator), so doubling stops once ranks cover that. The
  // first round sorts by the first 40 characters at once: three codes per character fit
  // 40 of them in 64 bits.
  void BuildSuffixArray() {
    const std::size_t n = text_.size();
    suffixes_.resize(n);
    if (n == 0) return;
    constexpr std::size_t kPacked = 40;
    std::vector<std::uint64_t> key(n);
    {
      std::uint64_t top = 1;
      for (std::size_t j = 1; j < kPacked; ++j) top *= 3;
      std::uint64_t value = 0;
      for (std::size_t j = 0; j < kPacked; ++j) value = value * 3 + (j < n ? text_[j] : 0);
      for (std::size_t i = 0; i < n; ++i) {
        key[i] = value;
        const std::uint64_t incoming = i + kPacked < n ? text_[i + kPacked] : 0;
        value = (value - text_[i] * top) * 3 + incoming;
      }
    }
    // Least significant digit radix sort of the positions by key, 16 bits at a time; a
    // comparison sort where the buckets would outnumber the positions.
    std::vector<std::uint32_t> order(n), scratch(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);
    std::vector<std::uint32_t> count(1 << 16);
    if (n < count.size()) {
      std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return key[a] < key[b]; });
    }
    for (int shift = 0; n >= count.size() && shift < 64; shift += 16) {
      std::fill(count.begin(), count.end(), 0);
      for (std::size_t i = 0; i < n; ++i) ++count[(key[i] >> shift) & 0xFFFF];
      std::uint32_t sum = 0;
      for (auto& c : count) sum += std::exchange(c, sum);
      for (std::size_t i = 0; i < n; ++i) scratch[count[(key[order[i]] >> shift) & 0xFFFF]++] = order[i];
      order.swap(scratch);
    }
    std::vector<std::uint32_t> rank(n), nextRank(n);
    std::uint32_t current = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (i > 0 && key[order[i]] != key[order[i - 1]]) ++current;
      rank[order[i]] = current;
    }
    key = {};
    suffixes_ = order;
    std::uint32_t ranks = current + 1;
    for (std::size_t k = kPacked; ranks < n && k < stride_; k *= 2) {
      const auto second = [&](std::uint32_t i) -> std::uint32_t { return i + k < n ? rank[i + k] + 1 : 0; };
      // Counting sort by the second key, then a stable one by the first.
      count.assign(ranks + 1, 0);
      for (std::size_t i = 0; i < n; ++i) ++count[second(static_cast<std::uint32_t>(i))];
      for (std::size_t r = 1; r < count.size(); ++r) count[r] += count[r - 1];
      for (std::size_t i = n; i-- > 0;) order[--count[second(static_cast<std::uint32_t>(i))]] = static_cast<std::uint32_t>(i);
      count.assign(ranks + 1, 0);
      for (std::size_t i = 0; i < n; ++i) ++count[rank[i]];
      for (std::size_t r = 1; r < count.size(); ++r) count[r] += count[r - 1];
      for (std::size_t i = n; i-- > 0;) suffixes_[--count[rank[order[i]]]] = order[i];

      nextRank[suffixes_[0]] = 0;
      current = 0;
      for (std::size_t i = 1; i < n; ++i) {
        const std::uint32_t a = suffixes_[i - 1], b = suffixes_[i];
        if (rank[a] != rank[b] || second(a) != second(b)) ++current;
        nextRank[b] = current;
      }
      rank.swap(nextRank);
      ranks = current + 1;
    }
  }

  std::int32_t PositionOfSuffix(std::size_t i) const { return distinct_[suffixes_[i] / stride_]; }

  // Minimum of the glyph positions over ranges of the suffix array: exact minima of
  // blocks, a sparse table over the blocks, and a scan of the partial blocks at the ends.
  void BuildRangeMinimum() {
    const std::size_t blocks = (suffixes_.size() + kBlock - 1) / kBlock;
    sparse_.emplace_back(blocks, kNone);
    for (std::size_t i = 0; i < suffixes_.size(); ++i) {
      sparse_[0][i / kBlock] = std::min(sparse_[0][i / kBlock], PositionOfSuffix(i));
    }
    for (std::size_t width = 1; 2 * width <= blocks; width *= 2) {
      const auto& previous = sparse_.back();
      std::vector<std::int32_t> level(blocks - 2 * width + 1);
      for (std::size_t b = 0; b < level.size(); ++b) level[b] = std::min(previous[b], previous[b + width]);
      sparse_.push_back(std::move(level));
    }
  }

  std::int32_t RangeMinimum(std::size_t lo, std::size_t hi) const {
    std::int32_t best = kNone;
    const std::size_t firstFull = (lo + kBlock - 1) / kBlock, endFull = hi / kBlock;
    if (firstFull >= endFull) {
      for (std::size_t i = lo; i < hi; ++i) best = std::min(best, PositionOfSuffix(i));
      return best;
    }
    for (std::size_t i = lo; i < firstFull * kBlock; ++i) best = std::min(best, PositionOfSuffix(i));
    for (std::size_t i = endFull * kBlock; i < hi; ++i) best = std::min(best, PositionOfSuffix(i));
    const std::size_t span = endFull - firstFull;
    const auto level = static_cast<std::size_t>(std::bit_width(span) - 1);
    best = std::min(best, sparse_[level][firstFull]);
    best = std::min(best, sparse_[level][endFull - (std::size_t{1} << level)]);
    return best;
  }

  static constexpr std::uint32_t kNoPattern = std::numeric_limits<std::uint32_t>::max();
  static constexpr std::size_t kBlock = 64;

  std::size_t length_;
  std::size_t stride_;
  std::vector<std::uint8_t> text_;      // distinct patterns as codes, each followed by a separator
  std::vector<std::int32_t> distinct_;  // lowest glyph position of each distinct pattern
  std::unordered_map<std::uint64_t, std::uint32_t> buckets_;  // hash -> last pattern with it
  std::vector<std::uint32_t> next_;                           // earlier pattern with the same hash
  std::uint64_t basePower_ = 1;
  std::vector<std::uint32_t> suffixes_;
  std::vector<std::vector<std::int32_t>> sparse_;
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
  for (std::size_t g = 0; g < lengths.size(); ++g) {
    groups_.push_back(std::make_unique<LengthGroup>(lengths[g], std::move(byLength[g])));
  }
}

GlyphIndex::~GlyphIndex() = default;
GlyphIndex::GlyphIndex(GlyphIndex&&) noexcept = default;
GlyphIndex& GlyphIndex::operator=(GlyphIndex&&) noexcept = default;

std::int32_t GlyphIndex::FirstMatch(std::string_view box) const {
  // An empty box occurs in every non-empty pattern and in no empty one.
  if (box.empty()) return firstNonEmpty_;
  std::int32_t best = firstEmpty_ != 0 ? firstEmpty_ : kNone;
  std::vector<std::uint64_t> prefixHash;
  for (const auto& group : groups_) {
    if (group->Length() == box.size()) {
      best = std::min(best, group->Equal(box));
    } else if (group->Length() > box.size()) {
      best = std::min(best, group->Containing(box));
    } else {
      if (prefixHash.empty()) {
        prefixHash.resize(box.size() + 1, 0);
        for (std::size_t i = 0; i < box.size(); ++i) prefixHash[i + 1] = AddMod(MulMod(prefixHash[i], kBase), Code(box[i]));
      }
      best = std::min(best, group->ContainedIn(box, prefixHash));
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
