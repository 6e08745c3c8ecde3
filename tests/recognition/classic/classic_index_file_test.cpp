// The classic glyph index kept between runs: a file reads back to an index that answers
// every box as the one it was written from, and a damaged, foreign or hostile file is
// refused with a reason, never read past its end or into an index that names a glyph
// outside the font.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "recognition/classic/classic_index_file.h"
#include "recognition/classic/glyph_index.h"

namespace vireon {
namespace {

// Offsets of the header fields and section table the damages change (see
// classic_index_file.cpp).
constexpr std::size_t kVersionAt = 8;
constexpr std::size_t kFontHashAt = 16;
constexpr std::size_t kChecksumAt = 40;
constexpr std::size_t kHeaderSize = 48;
constexpr std::size_t kSectionEntrySize = 24;
constexpr std::size_t kGroupRecordSize = 40;

enum Section { kScalars, kGroups, kPacked, kPositions, kHashes, kTable, kWindowStarts, kWindowEntries };

constexpr ClassicFontIdentity kFont{0x1234567890ABCDEFull, 4242, 0};

template <typename T>
T Get(const std::vector<std::uint8_t>& file, std::size_t at) {
  T value;
  std::memcpy(&value, file.data() + at, sizeof value);
  return value;
}
template <typename T>
void Put(std::vector<std::uint8_t>& file, std::size_t at, T value) {
  std::memcpy(file.data() + at, &value, sizeof value);
}
std::size_t SectionAt(const std::vector<std::uint8_t>& file, Section section) {
  return static_cast<std::size_t>(Get<std::uint64_t>(file, kHeaderSize + static_cast<std::size_t>(section) * kSectionEntrySize + 8));
}
std::size_t SectionCount(const std::vector<std::uint8_t>& file, Section section) {
  return static_cast<std::size_t>(Get<std::uint64_t>(file, kHeaderSize + static_cast<std::size_t>(section) * kSectionEntrySize + 16));
}
// Recomputes the checksum, as someone who knows the layout would after a change.
void Reseal(std::vector<std::uint8_t>& file) { Put(file, kChecksumAt, XXH3_64bits(file.data() + kHeaderSize, file.size() - kHeaderSize)); }

NftrFont FontOf(const std::vector<std::string>& patterns) {
  NftrFont font;
  for (const auto& bits : patterns) font.glyphs.push_back(GlyphPattern{{}, bits});
  return font;
}

ClassicFontIdentity IdentityOf(const NftrFont& font) {
  ClassicFontIdentity identity = kFont;
  identity.lastPosition = font.LastGlyphPosition();
  return identity;
}

Result<GlyphIndex> ReadBack(const std::vector<std::uint8_t>& file, const ClassicFontIdentity& identity) {
  // Mapped files are page-aligned; a vector of 64-bit words is aligned enough.
  auto words = std::make_shared<std::vector<std::uint64_t>>((file.size() + 7) / 8);
  if (!file.empty()) std::memcpy(words->data(), file.data(), file.size());
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(words->data()), file.size());
  return ReadClassicIndexFile(words, bytes, identity);
}

// Random fonts: one pattern length for most glyphs (windows and byte windows), others
// shorter and longer, repeats and empty patterns.
std::vector<std::string> RandomPatterns(std::mt19937& random, std::size_t length, std::size_t count) {
  const auto bits = [&](std::size_t size) {
    std::string text(size, '0');
    for (auto& c : text) c = random() % 3 == 0 ? '1' : '0';
    return text;
  };
  std::vector<std::string> patterns;
  for (std::size_t i = 0; i < count; ++i) {
    const auto kind = random() % 10;
    if (kind == 0) {
      patterns.emplace_back();
    } else if (kind == 1 && !patterns.empty()) {
      patterns.push_back(patterns[random() % patterns.size()]);
    } else {
      patterns.push_back(bits(kind == 2 ? 1 + random() % (length + 10) : length));
    }
  }
  return patterns;
}

TEST(ClassicIndexFile, ReadsBackAnIndexThatAnswersAsTheOneItWasWrittenFrom) {
  std::mt19937 random(20261214);
  for (const std::size_t length : {8u, 40u, 256u}) {
    for (int round = 0; round < 20; ++round) {
      const std::vector<std::string> patterns = RandomPatterns(random, length, 1 + random() % 120);
      const NftrFont font = FontOf(patterns);
      const GlyphIndex built(font);
      const Result<GlyphIndex> read = ReadBack(WriteClassicIndexFile(built, IdentityOf(font)), IdentityOf(font));
      ASSERT_TRUE(read.ok()) << read.error();
      for (int query = 0; query < 60; ++query) {
        std::string box;
        const std::string& p = patterns[random() % patterns.size()];
        if (query % 2 == 0) {
          const std::size_t from = p.empty() ? 0 : random() % p.size();
          box = p.substr(from, random() % (p.size() - from + 1));
        } else {
          box = std::string(random() % 5, '0') + p + std::string(random() % 5, '1');
        }
        ASSERT_EQ(read.value().FirstMatch(box), built.FirstMatch(box)) << "length " << length << " box " << box;
      }
    }
  }
}

struct Damage {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&)> apply;
  const char* reason;
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

std::vector<Damage> Damages() {
  return {
      {"Empty", [](auto& f) { f.clear(); }, "shorter than its header"},
      {"CutShort", [](auto& f) { f.resize(f.size() - 8); }, "bytes long, not"},
      {"NotAnIndex", [](auto& f) { f[0] = 'X'; }, "not a prepared classic index"},
      {"OtherVersion", [](auto& f) { Put<std::uint32_t>(f, kVersionAt, kClassicIndexFileVersion + 1); }, "layout version"},
      {"OtherFont", [](auto& f) { Put<std::uint64_t>(f, kFontHashAt, Get<std::uint64_t>(f, kFontHashAt) ^ 1); }, "another font"},
      {"FlippedByte", [](auto& f) { f[f.size() / 2] ^= 0x40; }, "checksum"},
      {"LongerThanItSays", [](auto& f) { f.resize(f.size() + 8); }, "bytes long, not"},
      // Sealed again after the change: only the structural checks stand in the way.
      {"OtherGlyphCount", [](auto& f) { Put<std::int32_t>(f, SectionAt(f, kScalars) + 8, 7); Reseal(f); }, "another glyph count"},
      {"ElementOfAnotherSize", [](auto& f) { Put<std::uint32_t>(f, kHeaderSize + kTable * kSectionEntrySize + 4, 8); Reseal(f); },
       "not what it should be"},
      {"SectionPastTheEnd", [](auto& f) { Put<std::uint64_t>(f, kHeaderSize + kPacked * kSectionEntrySize + 16, 1u << 30); Reseal(f); },
       "outside the file"},
      {"MisalignedSection", [](auto& f) { Put<std::uint64_t>(f, kHeaderSize + kPacked * kSectionEntrySize + 8, SectionAt(f, kPacked) + 1); Reseal(f); },
       "outside the file"},
      {"GroupPastItsTables", [](auto& f) { Put<std::uint64_t>(f, SectionAt(f, kGroups) + 8, 1u << 20); Reseal(f); }, "run past their sections"},
      {"TablesNoGroupUses", [](auto& f) { Put<std::uint64_t>(f, SectionAt(f, kGroups) + 16, 2); Reseal(f); }, "no group uses"},
      {"PositionPastTheFont", [](auto& f) { Put<std::int32_t>(f, SectionAt(f, kPositions), 100000); Reseal(f); }, "no index of the font"},
      {"PositionsOutOfOrder",
       [](auto& f) {
         const std::size_t at = SectionAt(f, kPositions);
         const auto first = Get<std::int32_t>(f, at);
         Put<std::int32_t>(f, at, Get<std::int32_t>(f, at + 4));
         Put<std::int32_t>(f, at + 4, first);
         Reseal(f);
       },
       "no index of the font"},
      {"BitsPastThePattern", [](auto& f) { Put<std::uint64_t>(f, SectionAt(f, kPacked) + 8, 1); Reseal(f); }, "no index of the font"},
      {"HashOfAnotherPattern", [](auto& f) { Put<std::uint64_t>(f, SectionAt(f, kHashes), 12345); Reseal(f); }, "no index of the font"},
      {"TableWithoutFreeSlot",
       [](auto& f) {
         for (std::size_t i = 0; i < SectionCount(f, kTable); ++i) Put<std::uint32_t>(f, SectionAt(f, kTable) + 4 * i, 0);
         Reseal(f);
       },
       "no index of the font"},
      {"TableNamingNoPattern", [](auto& f) { Put<std::uint32_t>(f, SectionAt(f, kTable), 1u << 20); Reseal(f); }, "no index of the font"},
      {"WindowEntryPastTheEntries", [](auto& f) { Put<std::uint32_t>(f, SectionAt(f, kWindowEntries), 1u << 30); Reseal(f); },
       "no index of the font"},
      {"WindowStartsFalling", [](auto& f) { Put<std::uint32_t>(f, SectionAt(f, kWindowStarts) + 4 * 100, 1u << 30); Reseal(f); },
       "no index of the font"},
      {"TwoGroupsOfOneLength",
       [](auto& f) {
         if (SectionCount(f, kGroups) < 2) return;
         Put<std::uint64_t>(f, SectionAt(f, kGroups) + kGroupRecordSize, Get<std::uint64_t>(f, SectionAt(f, kGroups)));
         Reseal(f);
       },
       "no index of the font"},
  };
}

class DamagedClassicIndexFiles : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedClassicIndexFiles, AreRefusedWithTheReason) {
  // Two lengths: a cell-sized group with windows and a short one of its own.
  std::vector<std::string> patterns;
  for (int i = 0; i < 40; ++i) {
    std::string bits(64, '0');
    for (std::size_t b = 0; b < bits.size(); ++b) bits[b] = (b * 7 + static_cast<std::size_t>(i) * 13) % 5 == 0 ? '1' : '0';
    patterns.push_back(bits);
  }
  patterns.push_back("10110");
  patterns.push_back("00111");
  const NftrFont font = FontOf(patterns);
  std::vector<std::uint8_t> file = WriteClassicIndexFile(GlyphIndex(font), IdentityOf(font));
  ASSERT_TRUE(ReadBack(file, IdentityOf(font)).ok());
  GetParam().apply(file);
  const Result<GlyphIndex> read = ReadBack(file, IdentityOf(font));
  ASSERT_FALSE(read.ok());
  EXPECT_NE(read.error().find(GetParam().reason), std::string::npos) << read.error();
  EXPECT_TRUE(read.error().starts_with("prepared classic index: ")) << read.error();
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedClassicIndexFiles, ::testing::ValuesIn(Damages()),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace vireon
