// The classic side of the font cache: a run with the cache cold, one with it warm and one
// without it read generated fonts and screens alike, and a damaged entry is rebuilt.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/memory_surface.h"
#include "reading/classic_font_cache.h"
#include "reading/reading_font.h"
#include "reading/reading_service.h"
#include "tests/support/draw_text.h"
#include "tests/support/nftr_builder.h"

namespace vireon::reading {
namespace {

using testing::TempDir;
using testing::TestFont;

// Glyphs of random ink in cells of 3..10 x 3..9 pixels, with repeats, a blank one and
// glyphs one row lower than another, so that boxes match several glyphs and the first in
// font order must win.
TestFont RandomFont(std::mt19937& random) {
  TestFont font;
  font.cellWidth = 3 + static_cast<int>(random() % 8);
  font.cellHeight = 3 + static_cast<int>(random() % 7);
  const int count = 2 + static_cast<int>(random() % 60);
  for (int i = 0; i < count; ++i) {
    testing::TestGlyph glyph;
    glyph.code = static_cast<char16_t>(u'!' + i);
    if (i > 0 && random() % 8 == 0) {
      glyph.rows = font.glyphs[random() % font.glyphs.size()].rows;
    } else if (i > 0 && random() % 8 == 0) {
      glyph.rows = font.glyphs[random() % font.glyphs.size()].rows;
      glyph.rows.insert(glyph.rows.begin(), std::string(static_cast<std::size_t>(font.cellWidth), '.'));
      glyph.rows.resize(static_cast<std::size_t>(font.cellHeight));
    } else if (random() % 15 != 0) {
      for (int y = 0; y < font.cellHeight; ++y) {
        std::string row;
        for (int x = 0; x < font.cellWidth; ++x) row += x + 1 < font.cellWidth && random() % 3 == 0 ? '#' : '.';
        glyph.rows.push_back(row);
      }
    }
    font.glyphs.push_back(glyph);
  }
  return font;
}

Picture RandomScreen(std::mt19937& random, const TestFont& font) {
  Picture picture(160, 60, 0xFFFFFF);
  for (int line = 0; line < 3; ++line) {
    std::u16string text;
    for (int k = 0; k < 12; ++k) text += font.glyphs[random() % font.glyphs.size()].code;
    testing::DrawText(picture, font, text, 2, 2 + line * (font.cellHeight + 4), 0x102030, 1 + static_cast<int>(random() % 2));
  }
  for (int k = 0; k < 20; ++k) picture.Set(static_cast<int>(random() % 160), static_cast<int>(random() % 60), 0x102030);
  return picture;
}

struct Outcome {
  std::u16string text;
  std::vector<CharBox> boxes;
  std::vector<std::optional<std::int32_t>> glyphs;
  std::vector<Color> pixels;
};

Outcome ReadClassic(ReadingFont font, const Picture& picture) {
  ReadingService service;
  service.UseFont(std::move(font));
  MemorySurface surface(picture.width, picture.height, 0xFFFFFF);
  surface.SetPicture(picture);
  const Reading reading = service.Read(surface, ReadRequest{Engine::Classic, {0, 0, 159, 59}, ColorOrder::Normal, {}});
  Outcome outcome;
  outcome.text = reading.Text();
  for (const ClassicRecord& record : reading.classicRecords) {
    outcome.boxes.push_back(record.box);
    outcome.glyphs.push_back(record.glyphIndex);
  }
  outcome.pixels = surface.Image().pixels;
  return outcome;
}

class ClassicFontCache : public ::testing::Test {
 protected:
  std::vector<std::filesystem::path> Entries() const {
    std::vector<std::filesystem::path> entries;
    if (!std::filesystem::exists(cache_)) return entries;
    for (const auto& entry : std::filesystem::directory_iterator(cache_)) entries.push_back(entry.path());
    return entries;
  }

  ReadingFont Cached(const std::string& path) const {
    Result<ClassicSide> side = OpenClassicFontCachedIn(path, cache_);
    ReadingFont font;
    font.path = path;
    if (side) {
      font.classic.emplace(std::move(side.value().font));
      font.classicMatcher = std::move(side.value().matcher);
    }
    return font;
  }

  TempDir folder_;
  std::filesystem::path cache_ = std::filesystem::path(folder_.path()) / "cache";
};

TEST_F(ClassicFontCache, ColdWarmAndUncachedRunsReadGeneratedScreensAlike) {
  std::mt19937 random(20261214);
  std::size_t matched = 0;
  for (int round = 0; round < 40; ++round) {
    const TestFont font = RandomFont(random);
    const std::string path = folder_.File("font" + std::to_string(round) + ".nftr");
    testing::MakeNftrBuilder(font).WriteTo(path);
    const Picture screen = RandomScreen(random, font);
    const Outcome plain = ReadClassic(OpenReadingFont(path, FontSides::ClassicOnly, exact::FontCacheUse::Skip), screen);
    const Outcome cold = ReadClassic(Cached(path), screen);
    const Outcome warm = ReadClassic(Cached(path), screen);
    for (const auto& glyph : plain.glyphs) matched += glyph ? 1 : 0;
    for (const Outcome* cached : {&cold, &warm}) {
      ASSERT_EQ(cached->text, plain.text) << "round " << round;
      ASSERT_EQ(cached->boxes, plain.boxes) << "round " << round;
      ASSERT_EQ(cached->glyphs, plain.glyphs) << "round " << round;
      ASSERT_EQ(cached->pixels, plain.pixels) << "round " << round;
    }
  }
  // The screens gave the index work: many boxes matched a glyph.
  EXPECT_GT(matched, 400u);
  // One entry per font, the oldest gone past the newest 16.
  EXPECT_EQ(Entries().size(), 16u);
}

TEST_F(ClassicFontCache, WritesAnEntryOnceAndRebuildsADamagedOne) {
  const std::string path = folder_.File("letters.nftr");
  testing::MakeNftrBuilder(testing::BlockLetters()).WriteTo(path);
  Picture screen(160, 60, 0xFFFFFF);
  testing::DrawText(screen, testing::BlockLetters(), u"HELLO WORLD", 4, 4, 0x102030, 2);
  const Outcome plain = ReadClassic(OpenReadingFont(path, FontSides::ClassicOnly), screen);
  ASSERT_NE(plain.text.find(u"HELLO"), std::u16string::npos);

  ASSERT_EQ(ReadClassic(Cached(path), screen).text, plain.text);
  ASSERT_EQ(Entries().size(), 1u);
  const std::filesystem::path entry = Entries()[0];
  EXPECT_TRUE(entry.filename().string().starts_with("classic-")) << entry;
  const auto written = std::filesystem::last_write_time(entry);
  const ReadingFont mappedBefore = Cached(path);
  EXPECT_EQ(std::filesystem::last_write_time(entry), written);

  // Replaced as another program might: renamed over, never written in place. The run that
  // has the old entry mapped reads on; the next one rebuilds it.
  const std::filesystem::path other = cache_ / "damaged";
  std::ofstream(other, std::ios::binary) << "VIREONCI but nothing else";
  std::filesystem::rename(other, entry);
  EXPECT_EQ(ReadClassic(mappedBefore, screen).text, plain.text);
  EXPECT_EQ(ReadClassic(Cached(path), screen).text, plain.text);
  EXPECT_GT(std::filesystem::file_size(entry), 100u);
  EXPECT_EQ(Entries().size(), 1u);
}

TEST_F(ClassicFontCache, FontProblemsAreTheReadersWhetherCachedOrNot) {
  const std::string missing = folder_.File("missing.nftr");
  const Result<ClassicSide> cached = OpenClassicFontCachedIn(missing, cache_);
  const Result<ClassicSide> plain = OpenClassicFont(missing, exact::FontCacheUse::Skip);
  ASSERT_FALSE(cached.ok());
  EXPECT_EQ(cached.error(), plain.error());
  const std::string picture = folder_.File("picture.nftr");
  testing::MakeNftrBuilder(testing::BlockLetters()).Tag("BM6@").WriteTo(picture);
  EXPECT_EQ(OpenClassicFontCachedIn(picture, cache_).error(), OpenClassicFont(picture, exact::FontCacheUse::Skip).error());
  EXPECT_TRUE(Entries().empty());
}

}  // namespace
}  // namespace vireon::reading
