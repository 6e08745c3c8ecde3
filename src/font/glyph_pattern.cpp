#include <algorithm>
#include <array>

#include "font/nftr_font.h"

namespace vireon {

std::string ByteToBinary(int b) {
  if (b <= 0) return "0";
  std::string digits;
  for (int bit = 7; bit >= 0; --bit) {
    const bool set = ((b >> bit) & 1) != 0;
    if (set || !digits.empty()) digits += set ? '1' : '0';
  }
  return digits;
}

namespace {

// The eight pattern characters of every byte value, most significant bit first.
const std::array<std::array<char, 8>, 256>& ByteDigits() {
  static const auto table = [] {
    std::array<std::array<char, 8>, 256> digits{};
    for (int value = 0; value < 256; ++value) {
      const std::string text = ByteToBinary(value);
      const std::size_t pad = 8 - text.size();
      for (std::size_t i = 0; i < 8; ++i) digits[value][i] = i < pad ? '0' : text[i - pad];
    }
    return digits;
  }();
  return table;
}

}  // namespace

void AppendRecordPattern(std::span<const std::uint8_t> record, std::string& bits) {
  if (record.size() < 2) return;
  const auto& digits = ByteDigits();
  const std::size_t start = bits.size();
  bits.resize(start + 8 * (record.size() - 1));
  char* out = bits.data() + start;
  // The record's first byte belongs to the previous cell in this layout and is skipped.
  for (std::size_t j = 1; j < record.size(); ++j, out += 8) {
    const auto& d = digits[record[j]];
    std::copy(d.begin(), d.end(), out);
  }
}

}  // namespace vireon

namespace vireon {

GlyphPatternList::GlyphPatternList(std::size_t count) : byteEnds_(count, 0), bitEnds_(count, 0) {}

GlyphPatternList GlyphPatternList::FromRecords(std::vector<std::uint8_t> records, std::size_t recordSize, std::size_t recordCount,
                                               std::size_t count) {
  GlyphPatternList list(count);
  list.bytes_ = std::move(records);
  // A record gives 8 pattern characters for each byte after its first.
  const std::size_t patternSize = recordSize < 2 ? 0 : 8 * (recordSize - 1);
  for (std::size_t position = 1; position < count; ++position) {
    const std::size_t filled = std::min(position, recordCount);
    list.byteEnds_[position] = filled * recordSize;
    list.bitEnds_[position] = filled * patternSize;
  }
  list.bitsWritten_.store(list.bitEnds_.empty() || list.bitEnds_.back() == 0, std::memory_order_relaxed);
  return list;
}

void GlyphPatternList::WriteBits() const {
  const std::lock_guard lock(writing_);
  if (bitsWritten_.load(std::memory_order_relaxed)) return;
  bits_.reserve(bitEnds_.back());
  for (std::size_t position = 1; position < byteEnds_.size(); ++position) {
    const std::size_t start = byteEnds_[position - 1];
    AppendRecordPattern(std::span<const std::uint8_t>(bytes_).subspan(start, byteEnds_[position] - start), bits_);
  }
  bitsWritten_.store(true, std::memory_order_release);
}

GlyphPatternList::GlyphPatternList(const GlyphPatternList& other)
    : bytes_(other.bytes_), byteEnds_(other.byteEnds_), bitEnds_(other.bitEnds_), bits_(other.Bits()) {}

GlyphPatternList& GlyphPatternList::operator=(const GlyphPatternList& other) {
  if (this != &other) *this = GlyphPatternList(other);
  return *this;
}

GlyphPatternList::GlyphPatternList(GlyphPatternList&& other) noexcept { *this = std::move(other); }

GlyphPatternList& GlyphPatternList::operator=(GlyphPatternList&& other) noexcept {
  if (this == &other) return *this;
  // A list being moved is not being read by another thread, so its patterns are as its
  // flag says.
  bytes_ = std::move(other.bytes_);
  byteEnds_ = std::move(other.byteEnds_);
  bitEnds_ = std::move(other.bitEnds_);
  bits_ = std::move(other.bits_);
  bitsWritten_.store(other.bitsWritten_.load(std::memory_order_acquire), std::memory_order_release);
  other.byteEnds_.clear();
  other.bitEnds_.clear();
  other.bytes_.clear();
  other.bits_.clear();
  other.bitsWritten_.store(true, std::memory_order_release);
  return *this;
}

void GlyphPatternList::push_back(const GlyphPattern& glyph) {
  Bits();  // the patterns so far, before one is added after them
  bytes_.insert(bytes_.end(), glyph.bytes.begin(), glyph.bytes.end());
  bits_ += glyph.bits;
  byteEnds_.push_back(bytes_.size());
  bitEnds_.push_back(bits_.size());
}

void GlyphPatternList::resize(std::size_t count) {
  Bits();
  byteEnds_.resize(count, bytes_.size());
  bitEnds_.resize(count, bits_.size());
  bytes_.resize(byteEnds_.empty() ? 0 : byteEnds_.back());
  bits_.resize(bitEnds_.empty() ? 0 : bitEnds_.back());
}

}  // namespace vireon
