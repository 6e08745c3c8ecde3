// Input that is legal but enormous must neither exhaust memory nor run without end: fonts
// whose records expand into millions of glyphs, blocks or codes, and selections with
// millions of colours.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "recognition/classic/color_census.h"
#include "tests/support/draw_text.h"
#include "platform/memory_surface.h"
#include "tests/support/nftr_builder.h"
#include "font/nftr_decoder.h"
#include "font/nftr_font.h"
#include "recognition/classic/recognition_run.h"
#include "platform/text_holder.h"

namespace vireon {
namespace {

using testing::NftrBuilder;

TEST(BoundedFont, RefusesMoreGlyphsThanMapsCanName) {
  const struct {
    int records;
    bool accepted;
  } cases[] = {{65536, true}, {65537, false}, {200000, false}};
  for (const auto& c : cases) {
    // One-byte records cost nothing in the file and a glyph each in memory.
    NftrBuilder builder;
    builder.Cell(8, 1, 1).ClassicReadsAll().MapDirect(65, 65, 0);
    for (int i = 0; i < c.records; ++i) builder.RawCell({0x55});
    const auto result = ReadNftrBytes(builder.Build(), "many.nftr");
    EXPECT_EQ(result.ok(), c.accepted) << c.records << " records: " << result.error();
    if (!c.accepted) {
      EXPECT_NE(result.error().find("many.nftr: the glyph section holds " + std::to_string(c.records) + " glyphs"),
                std::string::npos)
          << result.error();
    }
  }
}

TEST(BoundedFont, RefusesChainsOfMoreBlocksThanAnyFontHas) {
  const struct {
    int blocks;
    bool accepted;
  } cases[] = {{65536, true}, {65537, false}};
  for (const auto& c : cases) {
    // Blocks of an unknown type hold no pairs, so only their number can grow.
    NftrBuilder builder;
    builder.Glyph({"#"});
    for (int i = 0; i < c.blocks; ++i) builder.MapRaw(3, 65, 65, 0);
    const auto result = ReadNftrBytes(builder.Build(), "chain.nftr");
    EXPECT_EQ(result.ok(), c.accepted) << c.blocks << " blocks: " << result.error();
    if (!c.accepted) {
      EXPECT_NE(result.error().find("chain.nftr: the character map chain has more than 65536 blocks"), std::string::npos)
          << result.error();
    }
  }
}

TEST(BoundedFont, DecoderRefusesMapsThatExpandPastAMillionCodes) {
  const struct {
    int blocks;
    bool accepted;
  } cases[] = {{262, true}, {263, false}};
  for (const auto& c : cases) {
    // Each direct block sends 4000 codes to the 4000 glyphs and costs 24 bytes of file.
    NftrBuilder builder;
    builder.Cell(8, 1, 1);
    for (int i = 0; i < 4000; ++i) builder.RawCell({0x55});
    for (int i = 0; i < c.blocks; ++i) builder.MapDirect(0, 3999, 0);
    const auto result = DecodeNftr(builder.Build(), "codes.nftr");
    EXPECT_EQ(result.ok(), c.accepted) << c.blocks << " blocks: " << result.error();
    if (!c.accepted) {
      EXPECT_NE(result.error().find("codes.nftr: the character maps give more than 1048576 codes"), std::string::npos)
          << result.error();
    }
  }
}

// The census answers from a lookup structure once the list grows; it must still give
// exactly the list that adding every pixel one by one gives, in the same order.
TEST(BoundedCensus, ManyColoursGiveTheListOfAddingEachPixel) {
  constexpr int kWidth = 40;
  constexpr int kHeight = 30;
  std::mt19937 random(7);
  const auto nearColours = [&] {
    std::uniform_int_distribution<int> spread(0, 24);
    Picture picture(kWidth, kHeight);
    for (Color& pixel : picture.pixels) pixel = PackColor(100 + spread(random), 100 + spread(random), 100);
    return picture;
  };
  const auto anyColours = [&] {
    std::uniform_int_distribution<Color> any(0, 0xFFFFFF);
    Picture picture(kWidth, kHeight);
    for (Color& pixel : picture.pixels) pixel = any(random);
    return picture;
  };
  const std::vector<Picture> pictures{nearColours(), anyColours()};
  // Reaching past both side edges and the bottom brings in the outside value -1.
  const ClassicRect rect{-3, 0, kWidth + 2, kHeight + 1};
  for (std::size_t p = 0; p < pictures.size(); ++p) {
    MemorySurface surface(kWidth, kHeight, 0xFFFFFF);
    surface.SetPicture(pictures[p]);
    for (const std::int32_t gap : {0, 1, 5, 40, 500000, 1500000}) {
      ColorList expected = NewColorList();
      for (std::int32_t x = rect.left; x <= rect.right; ++x) {
        for (std::int32_t y = rect.top; y <= rect.bottom; ++y) AddColor(expected, surface.ReadPixel(x, y), gap);
      }
      EXPECT_EQ(TakeClassicCensus(ClassicSelectionPixels(surface, rect), gap), expected) << "picture " << p << ", gap " << gap;
    }
  }
}

// A whole 8K screen capture with a million colours: scanning the colour list for every
// pixel would take days. The run must finish and still read the text on it.
TEST(BoundedRecognition, WholeEightKCaptureFinishesAndReadsItsText) {
  constexpr int kWidth = 7680;
  constexpr int kHeight = 4320;
  Picture capture(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Never black, so the black text below is the lowest colour and the only ink.
      capture.Set(x, y, PackColor(1 + x % 128, 1 + y % 64, 1 + (x / 128 + y / 64) % 128));
    }
  }
  const testing::TestFont letters = testing::BlockLetters();
  for (int y = 2000; y < 2040; ++y) {
    for (int x = 0; x < kWidth; ++x) capture.Set(x, y, PackColor(255, 255, 255));
  }
  for (const int line : {2005, 2015, 2025}) testing::DrawText(capture, letters, u"HELLO WORLD", 4000, line, 0, 2);

  MemorySurface surface(kWidth, kHeight, PackColor(255, 255, 255));
  surface.SetPicture(std::move(capture));
  SessionState state;
  state.SetFont(testing::MakeNftrFont(letters));
  MemoryText text;
  RunReport report;
  ASSERT_TRUE(RunRecognition(state, surface, text, 0, 0, ColorOrder::Normal, kWidth - 1, kHeight - 1, &report));
  EXPECT_GT(report.colors.size(), 1000000u);
  EXPECT_EQ(ToUtf8(text.Text()), "HELLOWORLD\r\nHELLOWORLD\r\nHELLOWORLD\r\n");
}

}  // namespace
}  // namespace vireon
