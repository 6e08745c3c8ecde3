// Prepared fonts kept between runs: a cache file is read back to the same index, and a
// damaged, foreign or hostile one is refused with a reason (and then rebuilt by the
// cache), never read past its end or into a wrong index.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include "platform/mapped_file.h"
#include "recognition/exact/exact_font_cache.h"
#include "recognition/exact/exact_index_file.h"
#include "recognition/exact/exact_reader.h"
#include "tests/support/draw_text.h"
#include "tests/support/nftr_builder.h"

namespace vireon {
namespace {

using exact::ExactFontIndex;

// Offsets of the header fields the corruptions change (see platform/section_file.cpp).
constexpr std::size_t kVersionAt = 8;
// The font fingerprint field; flipping one bit of it must make the reader blame another font.
constexpr std::size_t kFontHashAt = 16;
constexpr std::size_t kFileSizeAt = 32;
// Reseal writes the XXH3 hash of everything after the header here.
constexpr std::size_t kChecksumAt = 40;
constexpr std::size_t kHeaderSize = 48;
// Each section entry holds its offset at byte 8 and, at byte 16, the value the damages below read
// as its count or length.
constexpr std::size_t kSectionEntrySize = 24;

// The order must match the writer's section table, since an entry lies at kHeaderSize + section *
// kSectionEntrySize. kShapes, 8, gives 48 + 8 * 24 = 240.
enum Section { kScalars, kGlyphs, kCodes, kCellPixels, kMappings, kClasses, kClassColumns, kClassMembers, kShapes, kTopRows,
               kLayouts, kLayoutStarts, kParents, kColumns, kTerminals, kFirstChildren, kEdgeSlots, kEndingStarts, kEndingChildren };

// Every call rebuilds the same block-letter font bytes; their fingerprint is what a written file
// is tied to.
std::vector<std::uint8_t> FontBytes() { return testing::MakeNftrBuilder(testing::BlockLetters()).Build(); }

ExactFontIndex BuiltIndex() {
  const std::vector<std::uint8_t> bytes = FontBytes();
  return ExactFontIndex::Build(DecodeNftr(bytes, "letters.nftr").value()).value();
}

// Reads through memcpy, so offsets need no alignment; the bytes are taken in host order.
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

// Reads the offset field, byte 8 of the section's entry.
std::size_t SectionAt(const std::vector<std::uint8_t>& file, Section section) {
  return static_cast<std::size_t>(Get<std::uint64_t>(file, kHeaderSize + section * kSectionEntrySize + 8));
}

// Recomputes the checksum, as someone who knows the layout would after a change.
void Reseal(std::vector<std::uint8_t>& file) { Put(file, kChecksumAt, XXH3_64bits(file.data() + kHeaderSize, file.size() - kHeaderSize)); }

// Copies the file into 64-bit words, as a mapped file would be aligned. A 1001-byte file takes 126
// words, 1008 bytes, and the 7 spare bytes stay zero. The shared owner is passed along with the
// byte span.
Result<ExactFontIndex> ReadBack(const std::vector<std::uint8_t>& file) {
  // Mapped files are page-aligned; a vector of 64-bit words is aligned enough.
  auto words = std::make_shared<std::vector<std::uint64_t>>((file.size() + 7) / 8);
  // The Empty damage gives a zero-length file, which copies nothing.
  if (!file.empty()) std::memcpy(words->data(), file.data(), file.size());
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(words->data()), file.size());
  // The expected fingerprint is always that of the unchanged font bytes, so only a changed hash
  // field can trip the "another font" check.
  return exact::ReadExactIndexFile(words, bytes, exact::FingerprintOf(FontBytes()), "letters.nftr");
}

// Draws HELLOWORLD in the block letters on an 80 x 12 white picture and reads the whole picture
// back. Each UTF-16 unit is narrowed to char, which holds only for ASCII text.
std::string Read(const ExactFontIndex& index) {
  const testing::TestFont font = testing::BlockLetters();
  Picture picture(80, 12, 0xFFFFFF);
  testing::DrawText(picture, font, u"HELLOWORLD", 2, 3, 0, 1);
  const auto reading = exact::ReadExact(index, picture, exact::PixelRect{0, 0, 79, 11});
  std::string text;
  for (const auto& character : reading.characters) {
    for (char16_t unit : character.text) text += static_cast<char>(unit);
  }
  return text;
}

// Compares raw bytes; two empty tables are equal without their data pointers being touched.
template <typename T>
bool SameTable(std::span<const T> a, std::span<const T> b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size_bytes()) == 0);
}

// The round trip must give back every table byte for byte, the decoded glyphs and their codes, and
// a reading that works.
TEST(ExactIndexFile, ReadsBackTheIndexItWasWrittenFrom) {
  const ExactFontIndex built = BuiltIndex();
  const std::vector<std::uint8_t> file = exact::WriteExactIndexFile(built, exact::FingerprintOf(FontBytes()));
  const Result<ExactFontIndex> read = ReadBack(file);
  ASSERT_TRUE(read.ok()) << read.error();
  const auto& a = built.Tables();
  const auto& b = read.value().Tables();
  EXPECT_TRUE(SameTable(a.classes, b.classes) && SameTable(a.classColumns, b.classColumns) && SameTable(a.classMembers, b.classMembers) &&
              SameTable(a.shapes, b.shapes) && SameTable(a.topRows, b.topRows) && SameTable(a.layouts, b.layouts) &&
              SameTable(a.layoutStarts, b.layoutStarts) && SameTable(a.parents, b.parents) && SameTable(a.columns, b.columns) &&
              SameTable(a.terminals, b.terminals) && SameTable(a.firstChildren, b.firstChildren) && SameTable(a.edgeSlots, b.edgeSlots) &&
              SameTable(a.endingStarts, b.endingStarts) && SameTable(a.endingChildren, b.endingChildren));
  const DecodedFont& fa = built.Font();
  const DecodedFont& fb = read.value().Font();
  EXPECT_TRUE(std::ranges::equal(fa.cellPixels.View(), fb.cellPixels.View()));
  EXPECT_EQ(fa.glyphs.size(), fb.glyphs.size());
  for (std::size_t g = 0; g < fa.glyphs.size(); ++g) {
    EXPECT_TRUE(std::ranges::equal(fa.CodesOf(g), fb.CodesOf(g)));
    EXPECT_EQ(fa.glyphs[g].metrics, fb.glyphs[g].metrics);
  }
  EXPECT_EQ(fa.GlyphForCode(u'W'), fb.GlyphForCode(u'W'));
  // The name comes from the argument given to the reader, not from the file.
  EXPECT_EQ(fb.name, "letters.nftr");
  EXPECT_EQ(Read(read.value()), "HELLOWORLD");
}

// Packed cells widen to the values they were packed from, at every depth a font has and
// with a count that leaves the last byte part-filled.
TEST(CellPixels, PackedCellsWidenToTheirValues) {
  // 37 pixels leave the last byte part-filled at every depth: 37, 74 and 148 bits fill 5, 10 and
  // 19 bytes. Pixel i gets (i*7 + i/3) mod 2^bits, so i = 4 at 2 bits gives 29 mod 4 = 1.
  for (const int bits : {1, 2, 4}) {
    std::vector<std::uint8_t> pixels(37);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>((i * 7 + i / 3) % (1u << bits));
    const std::vector<std::uint8_t> packed = PackCellPixels(pixels, bits);
    ASSERT_EQ(packed.size(), PackedCellBytes(pixels.size(), bits));
    // Packed with no owner; both a copy's View and the original's widening Own must return the
    // same values.
    CellPixels cells = CellPixels::Packed(nullptr, packed, bits, pixels.size());
    const CellPixels copy = cells;
    EXPECT_EQ(cells.size(), pixels.size());
    EXPECT_TRUE(std::ranges::equal(copy.View(), pixels)) << bits << " bits per pixel";
    EXPECT_TRUE(std::ranges::equal(cells.Own(), pixels)) << bits << " bits per pixel";
  }
}

// name labels the test case, apply changes a valid file in place, and reason is a substring the
// refusal must contain.
struct Damage {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&)> apply;
  const char* reason;
};

// Lets gtest print a parameter by its name instead of its bytes.
void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

// The first seven damages break the header, the length or the checksum. The rest reseal the file,
// so that structural checks alone must refuse it.
std::vector<Damage> Damages() {
  return {
      {"Empty", [](auto& f) { f.clear(); }, "shorter than its header"},
      {"CutShort", [](auto& f) { f.resize(f.size() - 8); }, "bytes long, not"},
      {"NotAnIndex", [](auto& f) { f[0] = 'X'; }, "not a prepared index"},
      {"OtherVersion", [](auto& f) { Put<std::uint32_t>(f, kVersionAt, exact::kExactIndexFileVersion + 1); }, "layout version"},
      {"OtherFont", [](auto& f) { Put<std::uint64_t>(f, kFontHashAt, Get<std::uint64_t>(f, kFontHashAt) ^ 1); }, "another font"},
      {"FlippedByte", [](auto& f) { f[f.size() / 2] ^= 0x40; }, "checksum"},
      {"LongerThanItSays", [](auto& f) { f.resize(f.size() + 8); }, "bytes long, not"},
      // Sealed again after the change: only the structural checks stand in the way.
      {"SectionPastTheEnd", [](auto& f) { Put<std::uint64_t>(f, kHeaderSize + kShapes * kSectionEntrySize + 16, 1u << 30); Reseal(f); },
       "outside the file"},
      {"MisalignedSection", [](auto& f) { Put<std::uint64_t>(f, kHeaderSize + kShapes * kSectionEntrySize + 8, SectionAt(f, kShapes) + 1); Reseal(f); },
       "outside the file"},
      {"ParentAfterChild", [](auto& f) { Put<std::int32_t>(f, SectionAt(f, kParents) + 4, 5); Reseal(f); }, "before its parent"},
      {"MemberPastTheGlyphs", [](auto& f) { Put<std::uint32_t>(f, SectionAt(f, kClassMembers), 4000); Reseal(f); }, "another class"},
      {"ClassColumnsPastTheirTable", [](auto& f) { Put<std::uint32_t>(f, SectionAt(f, kClasses), 1u << 20); Reseal(f); }, "outside its tables"},
      {"EdgeTableWithoutFreeSlot",
       [](auto& f) {
         // Puts 1 in each 8-byte slot of the edge-slot section, with the slot count taken from its
         // entry's byte-16 field, and reseals.
         const std::size_t at = SectionAt(f, kEdgeSlots);
         const auto count = Get<std::uint64_t>(f, kHeaderSize + kEdgeSlots * kSectionEntrySize + 16);
         for (std::size_t i = 0; i < count; ++i) Put<std::uint64_t>(f, at + 8 * i, 1);
         Reseal(f);
       },
       "without a free slot"},
      {"TerminalOfNoClass", [](auto& f) { Put<std::int32_t>(f, SectionAt(f, kTerminals) + 4, 1 << 20); Reseal(f); }, "ending no class"},
      {"InkOutsideItsCell", [](auto& f) { Put<std::int32_t>(f, SectionAt(f, kShapes) + 20 + 4, 100); Reseal(f); }, "outside its cell"},
      {"MappingToNoGlyph", [](auto& f) { Put<std::uint32_t>(f, SectionAt(f, kMappings) + 4, 1u << 20); Reseal(f); }, "mapping to no glyph"},
      {"BitsPastTheLastPixel",
       [](auto& f) {
         // Sets every bit of the cell-pixel section's last byte, treating the entry's byte-16
         // field as its length in bytes.
         const auto count = Get<std::uint64_t>(f, kHeaderSize + kCellPixels * kSectionEntrySize + 16);
         f[SectionAt(f, kCellPixels) + count - 1] = 0xFF;
         Reseal(f);
       },
       "past the last pixel"},
      {"PixelsOfAnotherCount", [](auto& f) { Put<std::uint64_t>(f, kHeaderSize + kCellPixels * kSectionEntrySize + 16, 3); Reseal(f); },
       "wrong length"},
  };
}

class DamagedIndexFiles : public ::testing::TestWithParam<Damage> {};

// Each damage starts from a freshly written, valid file and must be refused with the "prepared
// index: " prefix and its own reason.
TEST_P(DamagedIndexFiles, AreRefusedWithTheReason) {
  std::vector<std::uint8_t> file = exact::WriteExactIndexFile(BuiltIndex(), exact::FingerprintOf(FontBytes()));
  // The size field must exceed the header, so the damages have sections to change.
  ASSERT_GT(Get<std::uint64_t>(file, kFileSizeAt), kHeaderSize);
  GetParam().apply(file);
  const Result<ExactFontIndex> read = ReadBack(file);
  ASSERT_FALSE(read.ok());
  EXPECT_NE(read.error().find(GetParam().reason), std::string::npos) << read.error();
  EXPECT_TRUE(read.error().starts_with("prepared index: ")) << read.error();
}

// Tests are named after each damage's name.
INSTANTIATE_TEST_SUITE_P(Damages, DamagedIndexFiles, ::testing::ValuesIn(Damages()), [](const auto& test) { return std::string(test.param.name); });

// SetUp writes the font into a fresh temporary folder for each test. The cache folder is left for
// the cache to create, so Entries is empty until a cached open runs.
class FontCache : public ::testing::Test {
 protected:
  void SetUp() override { testing::MakeNftrBuilder(testing::BlockLetters()).WriteTo(fontPath_); }

  // Lists the cache folder's files, or nothing when the folder does not exist.
  std::vector<std::filesystem::path> Entries() const {
    std::vector<std::filesystem::path> entries;
    if (!std::filesystem::exists(cache_)) return entries;
    for (const auto& entry : std::filesystem::directory_iterator(cache_)) entries.push_back(entry.path());
    return entries;
  }

  // Declared first because members initialise in declaration order, and fontPath_ and cache_ are
  // made from folder_.
  testing::TempDir folder_;
  std::string fontPath_ = folder_.File("letters.nftr");
  std::filesystem::path cache_ = std::filesystem::path(folder_.path()) / "cache";
};

TEST_F(FontCache, WritesAnEntryOnceAndReadsItOnTheNextRun) {
  const auto first = exact::OpenExactFontCachedIn(fontPath_, cache_);
  ASSERT_TRUE(first.ok()) << first.error();
  ASSERT_EQ(Entries().size(), 1u);
  // An unchanged write time after the second open shows it read the entry instead of writing it
  // again.
  const auto written = std::filesystem::last_write_time(Entries()[0]);
  const auto second = exact::OpenExactFontCachedIn(fontPath_, cache_);
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(std::filesystem::last_write_time(Entries()[0]), written);
  EXPECT_EQ(Read(second.value()), "HELLOWORLD");
  // The index's font name is the font path, not the cache entry's path.
  EXPECT_EQ(second.value().Font().name, fontPath_);
}

TEST_F(FontCache, RebuildsADamagedEntryAndSurvivesAReplacedOne) {
  ASSERT_TRUE(exact::OpenExactFontCachedIn(fontPath_, cache_).ok());
  const std::filesystem::path entry = Entries().at(0);
  // Holds an index opened from the entry before the entry is replaced.
  const auto mappedBefore = exact::OpenExactFontCachedIn(fontPath_, cache_);
  ASSERT_TRUE(mappedBefore.ok());
  // Damage the entry as another program might: renamed over, never written in place.
  const std::filesystem::path other = cache_ / "damaged";
  std::ofstream(other, std::ios::binary) << "VIREONXI but nothing else";
  // Rename swaps the directory entry, so the index already opened keeps reading the old bytes.
  std::filesystem::rename(other, entry);
  EXPECT_EQ(Read(mappedBefore.value()), "HELLOWORLD");

  const auto rebuilt = exact::OpenExactFontCachedIn(fontPath_, cache_);
  ASSERT_TRUE(rebuilt.ok()) << rebuilt.error();
  EXPECT_EQ(Read(rebuilt.value()), "HELLOWORLD");
  // The planted string is far shorter than a real index, so a size above 100 bytes shows the entry
  // was written again.
  EXPECT_GT(std::filesystem::file_size(entry), 100u);
  EXPECT_EQ(Entries().size(), 1u);  // no temporary file left behind
}

// Four threads open the same font at once; none may fail, and exactly one complete, readable entry
// must be left.
TEST_F(FontCache, RunsWritingTheSameEntryAtOnceLeaveAValidFile) {
  std::vector<std::thread> runs;
  std::atomic<int> failures = 0;
  for (int i = 0; i < 4; ++i) {
    runs.emplace_back([&] {
      if (!exact::OpenExactFontCachedIn(fontPath_, cache_).ok()) ++failures;
    });
  }
  for (auto& run : runs) run.join();
  EXPECT_EQ(failures, 0);
  ASSERT_EQ(Entries().size(), 1u);
  const auto mapped = MappedFile::Open(Entries()[0].string());
  ASSERT_TRUE(mapped.ok());
  // The entry's mapped bytes are copied, so ReadBack reads them from its own aligned storage.
  std::vector<std::uint8_t> file(mapped.value()->Bytes().begin(), mapped.value()->Bytes().end());
  EXPECT_TRUE(ReadBack(file).ok()) << ReadBack(file).error();
}

// A missing font must give the same error with or without the cache, and must leave no cache
// entry.
TEST_F(FontCache, FontProblemsAreTheDecodersWhetherCachedOrNot) {
  const std::string missing = folder_.File("missing.nftr");
  const auto cached = exact::OpenExactFontCachedIn(missing, cache_);
  const auto plain = exact::OpenExactFont(missing, exact::FontCacheUse::Skip);
  ASSERT_FALSE(cached.ok());
  EXPECT_EQ(cached.error(), plain.error());
  EXPECT_TRUE(Entries().empty());
}

// An absolute XDG_CACHE_HOME is used with "vireon" appended. A relative one falls back to
// HOME/.cache/vireon, which is checked only when HOME is absolute. The variable's earlier value is
// restored, or it is removed if it was unset.
TEST(FontCacheFolder, FollowsTheCacheVariableWhenItIsAnAbsolutePath) {
  const char* saved = std::getenv("XDG_CACHE_HOME");
  const std::string restore = saved ? saved : "";
  setenv("XDG_CACHE_HOME", "/somewhere/cache", 1);
  EXPECT_EQ(exact::FontCacheFolder(), std::filesystem::path("/somewhere/cache/vireon"));
  setenv("XDG_CACHE_HOME", "relative/cache", 1);
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') {
    EXPECT_EQ(exact::FontCacheFolder(), std::filesystem::path(home) / ".cache" / "vireon");
  }
  if (saved) {
    setenv("XDG_CACHE_HOME", restore.c_str(), 1);
  } else {
    unsetenv("XDG_CACHE_HOME");
  }
}

}  // namespace
}  // namespace vireon
