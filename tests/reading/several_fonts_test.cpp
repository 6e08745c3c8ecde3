// Reading with several fonts at once: a dialogue line in one font and a HUD number in
// another read in one pass, each block by the font that explains its ink, whichever order
// the fonts come in; and the rule that combines the fonts' readings (overlapping blocks,
// ties, budgets, pictures nothing was read from) on readings made by hand.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/memory_surface.h"
#include "reading/reading_service.h"
#include "reading/several_fonts.h"
#include "tests/support/draw_text.h"
#include "tests/support/nftr_builder.h"
#include "tests/support/render_text.h"
#include "tests/support/unifont_check.h"

namespace vireon::reading {
namespace {

constexpr Color kPaper = PackColor(248, 240, 216);
constexpr Color kInk = PackColor(40, 40, 48);

// Unifont's printable ASCII in 8 x 16 cells: the dialogue font.
testing::NftrBuilder TalkFont() {
  std::u16string codes;
  for (char16_t c = u' '; c <= u'~'; ++c) codes += c;
  testing::NftrBuilder builder;
  builder.Cell(8, 16).LineFeed(18).DefaultWidths(0, 8, 8);
  std::vector<std::pair<std::uint16_t, std::uint16_t>> map;
  for (const auto& [code, rows] : testing::ReadHexGlyphs(testing::kUnifontHex, codes)) {
    if (rows.front().size() != 8) continue;
    map.emplace_back(code, static_cast<std::uint16_t>(map.size()));
    builder.Glyph(rows);
  }
  builder.MapScan(map);
  return builder;
}

constexpr std::u16string_view kDialogue = u"Welcome to the village!";
constexpr std::u16string_view kHud = u"2013";

// The HUD in block digits at the top right, the dialogue in Unifont at the foot, in one ink.
Picture Screen() {
  Picture picture(256, 192, kPaper);
  testing::DrawText(picture, testing::BlockLetters(), kHud, 190, 10, kInk, 2);
  const auto talk = DecodeNftr(TalkFont().Build(), "talk.nftr");
  EXPECT_TRUE(talk.ok()) << talk.error();
  testing::TextStyle style;
  style.shades = {0, kInk};
  style.rule = testing::PenRule::FixedPitch;
  style.spacing = 8;
  testing::RenderText(picture, talk.value(), kDialogue, 12, 150, style);
  return picture;
}

class SeveralFontsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing::UnifontInstalled());
    TalkFont().WriteTo(dir_.File("talk.nftr"));
    testing::MakeNftrBuilder(testing::BlockLetters()).WriteTo(dir_.File("hud.nftr"));
    talk_ = OpenReadingFont(dir_.File("talk.nftr"), FontSides::ExactOnly);
    hud_ = OpenReadingFont(dir_.File("hud.nftr"), FontSides::ExactOnly);
    ASSERT_TRUE(talk_.exact) << talk_.exactProblem;
    ASSERT_TRUE(hud_.exact) << hud_.exactProblem;
  }

  testing::TempDir dir_;
  ReadingFont talk_;
  ReadingFont hud_;
};

TEST_F(SeveralFontsTest, EachBlockIsReadByTheFontThatDrawsIt) {
  const Picture screen = Screen();
  // One font alone reads its own text only.
  for (const ReadingFont* alone : {&talk_, &hud_}) {
    const Reading one = ReadWithFonts(std::span(alone, 1), screen);
    ASSERT_TRUE(one.blocks.has_value());
    ASSERT_EQ(one.blocks->size(), 1u) << alone->path;
    EXPECT_EQ(one.blocks->front().lines,
              std::vector<std::u16string>{std::u16string(alone == &talk_ ? kDialogue : kHud)});
  }
  for (const std::vector<ReadingFont>& fonts : {std::vector{talk_, hud_}, std::vector{hud_, talk_}}) {
    const Reading both = ReadWithFonts(fonts, screen);
    EXPECT_EQ(both.status, ReadStatus::Read);
    EXPECT_EQ(both.unread, Unread::Read);
    EXPECT_EQ(both.textLines, (std::vector<std::u16string>{std::u16string(kHud), u"", std::u16string(kDialogue)}));
    ASSERT_TRUE(both.blocks.has_value());
    ASSERT_EQ(both.blocks->size(), 2u);
    EXPECT_EQ((*both.blocks)[0].font, hud_.path);
    EXPECT_EQ((*both.blocks)[1].font, talk_.path);
    // Lines count across the blocks, and no character is a placeholder.
    ASSERT_EQ(both.lines.size(), 2u);
    EXPECT_EQ(both.characters.back().line, 1);
    for (const ReadCharacter& character : both.characters) EXPECT_FALSE(character.placeholder);
    for (const Mark& mark : both.marks) EXPECT_EQ(mark.meaning, MarkMeaning::ReadInk);
  }
}

// The service given several fonts reads with all of them wherever the exact engine reads:
// the whole picture, a selection, a frame; one font given again reads alone.
TEST_F(SeveralFontsTest, TheServiceReadsWithEveryFontItWasGiven) {
  const Picture screen = Screen();
  MemorySurface surface(screen.width, screen.height, 0);
  surface.SetPicture(screen);
  ReadingService service;
  service.UseFonts({talk_, hud_});
  ASSERT_TRUE(service.HasFont(Engine::Exact));

  const Reading whole = service.ReadWhole(surface, Engine::Exact, ColorOrder::Normal);
  EXPECT_EQ(whole.textLines, ReadWithFonts(std::vector{talk_, hud_}, screen).textLines);

  struct SelectionCase {
    SelectionDrag selection;
    std::u16string_view text;
    const ReadingFont* font;
  };
  for (const SelectionCase& c : {SelectionCase{{180, 4, 250, 20}, kHud, &hud_},
                                 SelectionCase{{4, 140, 220, 170}, kDialogue, &talk_}}) {
    const Reading selected = service.Read(surface, ReadRequest{Engine::Exact, c.selection});
    EXPECT_EQ(selected.textLines, std::vector<std::u16string>{std::u16string(c.text)});
    EXPECT_EQ(selected.font, c.font->path);
    EXPECT_EQ(selected.lines.size(), 1u);
    const PixelRect area = PixelRect::Ordered(static_cast<int>(c.selection.anchorX), static_cast<int>(c.selection.anchorY),
                                              static_cast<int>(c.selection.cornerX), static_cast<int>(c.selection.cornerY));
    const Reading frame = service.ReadFrame(screen, area);
    EXPECT_EQ(frame.textLines, selected.textLines);
    EXPECT_EQ(frame.font, c.font->path);
  }
  // Blank paper: no font reads anything, and none is named.
  const Reading blank = service.Read(surface, ReadRequest{Engine::Exact, SelectionDrag{100, 40, 160, 80}});
  EXPECT_EQ(blank.unread, Unread::NoInk);
  EXPECT_TRUE(blank.font.empty());

  service.UseFont(talk_);
  const Reading alone = service.ReadWhole(surface, Engine::Exact, ColorOrder::Normal);
  EXPECT_EQ(alone.textLines, std::vector<std::u16string>{std::u16string(kDialogue)});
  ASSERT_TRUE(alone.blocks.has_value());
  EXPECT_TRUE(alone.blocks->front().font.empty());
}

// A block drawn by hand: its box, and how many of its pixels are marked as read and as
// placeholder ink (the first ones of its box, row by row).
struct HandBlock {
  PixelRect box;
  std::u16string text;
  int readInk = 0;
  int placeholderInk = 0;
};

struct HandReading {
  std::string font;
  std::vector<HandBlock> blocks;
  Unread unread = Unread::Read;
};

struct CombineCase {
  const char* name;
  std::vector<HandReading> readings;
  std::vector<std::u16string> text;  // of the blocks kept, in reading order
  std::vector<std::string> fonts;    // of those blocks
  Unread unread;
};

void PrintTo(const CombineCase& c, std::ostream* out) { *out << c.name; }

FontReading Made(const HandReading& hand) {
  FontReading made{hand.font, {}};
  Reading& reading = made.reading;
  reading.status = ReadStatus::Read;
  reading.rectangle = PixelRect::Sized(0, 0, 200, 100);
  reading.unread = hand.unread;
  reading.blocks.emplace();
  for (const HandBlock& block : hand.blocks) {
    ReadCharacter character;
    character.text = block.text;
    character.x = block.box.left;
    character.y = block.box.top;
    reading.characters.push_back(character);
    reading.blocks->push_back(ReadBlock{block.box, {block.text}, {character}, {}, {}});
    for (int i = 0; i < block.readInk + block.placeholderInk; ++i) {
      const MarkMeaning meaning = i < block.readInk ? MarkMeaning::ReadInk : MarkMeaning::PlaceholderInk;
      reading.marks.push_back(Mark{block.box.left + i % block.box.Width(), block.box.top + i / block.box.Width(), meaning, 0});
    }
  }
  return made;
}

class CombiningReadings : public ::testing::TestWithParam<CombineCase> {};

TEST_P(CombiningReadings, KeepsTheBetterOfOverlappingBlocks) {
  const CombineCase& c = GetParam();
  std::vector<FontReading> readings;
  for (const HandReading& hand : c.readings) readings.push_back(Made(hand));
  const Reading combined = CombineFontReadings(std::move(readings));
  ASSERT_TRUE(combined.blocks.has_value());
  std::vector<std::u16string> text;
  std::vector<std::string> fonts;
  for (const ReadBlock& block : *combined.blocks) {
    text.push_back(block.lines.front());
    fonts.push_back(block.font);
  }
  EXPECT_EQ(text, c.text);
  EXPECT_EQ(fonts, c.fonts);
  EXPECT_EQ(combined.unread, c.unread);
  EXPECT_EQ(combined.characters.size(), c.text.size());
  // Each block here holds one line: lines count on across blocks.
  for (std::size_t i = 0; i < combined.characters.size(); ++i) EXPECT_EQ(combined.characters[i].line, static_cast<int>(i));
}

const PixelRect kTop{10, 10, 90, 25};
const PixelRect kInsideTop{30, 12, 60, 20};
const PixelRect kFoot{10, 70, 150, 90};
const PixelRect kRight{120, 12, 180, 22};

INSTANTIATE_TEST_SUITE_P(
    Cases, CombiningReadings,
    ::testing::Values(
        CombineCase{"DisjointBlocksOfTwoFonts",
                    {{"a", {{kFoot, u"talk", 300, 0}}}, {"b", {{kTop, u"hud", 40, 0}}}},
                    {u"hud", u"talk"}, {"b", "a"}, Unread::Read},
        CombineCase{"OverlappingBlocksTheMoreExplainedWins",
                    {{"a", {{kTop, u"garbled", 20, 60}}}, {"b", {{kInsideTop, u"clean", 50, 0}}}},
                    {u"clean"}, {"b"}, Unread::Read},
        CombineCase{"LessUnexplainedInkBreaksATie",
                    {{"a", {{kTop, u"shaky", 50, 9}}}, {"b", {{kInsideTop, u"sure", 50, 2}}}},
                    {u"sure"}, {"b"}, Unread::Read},
        CombineCase{"AFullTieGoesToTheEarlierFont",
                    {{"a", {{kInsideTop, u"first", 50, 0}}}, {"b", {{kTop, u"second", 50, 0}}}},
                    {u"first"}, {"a"}, Unread::Read},
        CombineCase{"BlocksSideBySideReadLeftToRight",
                    {{"a", {{kRight, u"right", 40, 0}}}, {"b", {{kTop, u"left", 30, 0}}}},
                    {u"left", u"right"}, {"b", "a"}, Unread::Read},
        CombineCase{"OneFontStoppedByItsBudgetStopsTheWhole",
                    {{"a", {{kTop, u"partly", 30, 0}}, Unread::TimeBudget}, {"b", {{kFoot, u"whole", 30, 0}}}},
                    {u"partly", u"whole"}, {"a", "b"}, Unread::TimeBudget},
        CombineCase{"AMemoryBudgetWithNothingRead",
                    {{"a", {}, Unread::InkNotExplained}, {"b", {}, Unread::MemoryBudget}},
                    {}, {}, Unread::MemoryBudget},
        CombineCase{"InkSomeFontSawUnexplained",
                    {{"a", {}, Unread::NoInk}, {"b", {}, Unread::InkNotExplained}},
                    {}, {}, Unread::InkNotExplained},
        CombineCase{"APlaceholderBlockStaysWhereNoFontExplainsTheInk",
                    {{"a", {{kTop, u"\uFFFD", 0, 40}}}, {"b", {{kFoot, u"talk", 30, 0}}}},
                    {u"\uFFFD", u"talk"}, {"a", "b"}, Unread::Read}),
    [](const ::testing::TestParamInfo<CombineCase>& row) { return std::string(row.param.name); });

TEST(CombiningNoReadings, IsAReadingWithoutAFont) {
  EXPECT_EQ(CombineFontReadings({}).status, ReadStatus::NoFont);
  EXPECT_EQ(ReadWithFonts(std::span<const ReadingFont>(), Picture(8, 8, kPaper)).status, ReadStatus::NoFont);
}

}  // namespace
}  // namespace vireon::reading
