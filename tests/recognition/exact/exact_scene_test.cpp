// The exact engine where text is not alone: loose selections over framed boxes and
// scenery, single glyphs, look-alikes among scripts, and whole DS frames with no selection.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "tests/support/draw_scene.h"
#include "recognition/exact/exact_blocks.h"
#include "tests/recognition/exact/exact_fixtures.h"
#include "tests/support/unifont_check.h"
#include "recognition/exact/exact_reader.h"
#include "tests/support/render_text.h"

namespace vireon {
namespace {

using exact::PixelRect;
using testing::Area;
using testing::FontKind;
using testing::FrameStyle;

constexpr int kScreenWidth = 256;
constexpr int kScreenHeight = 192;
constexpr Color kText = PackColor(248, 248, 248);
constexpr Color kGold = PackColor(248, 216, 64);
constexpr Color kShadow = PackColor(40, 40, 40);

// Glyphs that draw frames, bars and blocks, so that a frame read as text would show.
constexpr std::u16string_view kLineGlyphs = u"\u2500\u2502\u2550\u2551\u2588\u2580\u2584\u2581\u2594\u2501\u2503";
constexpr std::u16string_view kJapanese = u"ようこそ、竜の村へ。宿屋は北にありますはいアイテムをったおかねがりません中";

std::u16string FontCodes(FontKind kind) {
  std::u16string codes(testing::kPrintableAscii);
  codes += kLineGlyphs;
  if (kind == FontKind::Wide) codes += kJapanese;
  return codes;
}

struct Fonts {
  DecodedFont font;
  exact::ExactFontIndex index;
};

const Fonts& FontsFor(FontKind kind) {
  static std::map<FontKind, std::unique_ptr<Fonts>> made;
  auto& slot = made[kind];
  if (!slot) {
    DecodedFont font = testing::Decode(testing::UnifontBuilder(kind, FontCodes(kind)));
    exact::ExactFontIndex index = testing::IndexOf(font);
    slot = std::make_unique<Fonts>(Fonts{std::move(font), std::move(index)});
  }
  return *slot;
}

testing::TextStyle StyleFor(FontKind kind, Color ink) {
  testing::TextStyle style;
  style.shades = {0, ink};
  if (kind == FontKind::Shaded) style.shades = {0, PackColor(150, 150, 190), PackColor(100, 100, 150), ink};
  style.spacing = kind == FontKind::Proportional ? 1 : 0;
  return style;
}

// The text as read: one line break after every line.
std::u16string Lines(std::u16string_view text) {
  std::u16string lines;
  for (char16_t c : text) lines += c == u'\n' ? std::u16string(u"\r\n") : std::u16string(1, c);
  return lines + u"\r\n";
}

enum class Scenery { Ground, Sky, TilesAndSprites };

void DrawScenery(Picture& picture, Scenery scenery, const Area& area) {
  switch (scenery) {
    case Scenery::Ground:
      testing::DrawGround(picture, area, 11);
      break;
    case Scenery::Sky:
      testing::DrawSky(picture, area);
      break;
    case Scenery::TilesAndSprites:
      testing::DrawTiles(picture, area);
      testing::DrawSprite(picture, {area.x + 40, area.y + 96, 20, 22}, PackColor(200, 48, 48));
      testing::DrawSprite(picture, {area.x + 180, area.y + 100, 12, 18}, PackColor(248, 248, 248));
      break;
  }
}

// ---------------------------------------------------------------------------------------
// Loose selections: a dialogue box in its frame over scenery, the selection 3 to 10
// pixels larger than the box on every side.

struct LooseCase {
  std::string name;
  FontKind kind;
  std::u16string_view text;
  FrameStyle frame;
  Scenery scenery;
  int loose;
};

void PrintTo(const LooseCase& c, std::ostream* out) { *out << c.name; }

constexpr std::u16string_view kLatinDialogue = u"Welcome to the village!\nThe inn is to the north.";
constexpr std::u16string_view kJapaneseDialogue = u"ようこそ、竜の村へ。\n宿屋は北にあります。";

std::vector<LooseCase> LooseCases() {
  std::vector<LooseCase> cases;
  const struct {
    const char* name;
    FrameStyle frame;
  } frames[] = {{"Flat", FrameStyle::Flat}, {"Gradient", FrameStyle::Gradient}, {"DoubleLine", FrameStyle::DoubleLine}};
  const struct {
    const char* name;
    Scenery scenery;
  } sceneries[] = {{"Ground", Scenery::Ground}, {"Sky", Scenery::Sky}, {"Tiles", Scenery::TilesAndSprites}};
  const struct {
    const char* name;
    FontKind kind;
    std::u16string_view text;
  } scripts[] = {{"Latin", FontKind::Proportional, kLatinDialogue},
                 {"Monospaced", FontKind::Monospaced, kLatinDialogue},
                 {"Japanese", FontKind::Wide, kJapaneseDialogue},
                 {"Shaded", FontKind::Shaded, kLatinDialogue}};
  int loose = 3;
  for (const auto& script : scripts) {
    for (const auto& frame : frames) {
      for (const auto& scenery : sceneries) {
        cases.push_back({std::string(script.name) + frame.name + "On" + scenery.name + "Loose" + std::to_string(loose), script.kind,
                         script.text, frame.frame, scenery.scenery, loose});
        loose = loose == 10 ? 3 : loose + 1;
      }
    }
  }
  return cases;
}

constexpr Area kDialogueBox{16, 112, 224, 60};

Picture DrawDialogue(const LooseCase& c, const DecodedFont& font) {
  Picture picture(kScreenWidth, kScreenHeight);
  DrawScenery(picture, c.scenery, {0, 0, kScreenWidth, kScreenHeight});
  testing::DrawBox(picture, kDialogueBox, c.frame, {});
  testing::RenderText(picture, font, c.text, kDialogueBox.x + 10, kDialogueBox.y + 8, StyleFor(c.kind, kText));
  return picture;
}

class LooseSelections : public ::testing::TestWithParam<LooseCase> {};

TEST_P(LooseSelections, ReadTheTextAndLeaveOutFrameAndScenery) {
  ASSERT_TRUE(testing::UnifontInstalled());
  const LooseCase& c = GetParam();
  const Fonts& fonts = FontsFor(c.kind);
  const Picture picture = DrawDialogue(c, fonts.font);
  const PixelRect rect{kDialogueBox.x - c.loose, kDialogueBox.y - c.loose, kDialogueBox.x + kDialogueBox.width - 1 + c.loose,
                       kDialogueBox.y + kDialogueBox.height - 1 + c.loose};
  const std::u16string read = exact::ReadExact(fonts.index, picture, rect).text;
  const std::u16string expected = Lines(c.text);
  EXPECT_LE(read.size(), expected.size() + 1);
  EXPECT_EQ(read, expected);
}

INSTANTIATE_TEST_SUITE_P(Boxes, LooseSelections, ::testing::ValuesIn(LooseCases()), [](const auto& test) { return test.param.name; });

// ---------------------------------------------------------------------------------------
// Whole DS frames (both screens) with one to four blocks of text and no selection.

struct TextBlock {
  std::u16string_view text;
  int x = 0;
  int y = 0;
  Color ink = kText;
  std::optional<Area> box;  // drawn under the text
  FrameStyle frame = FrameStyle::Flat;
};

struct FrameCase {
  std::string name;
  FontKind kind;
  Scenery top;
  Scenery bottom;
  std::vector<TextBlock> blocks;  // in reading order
};

void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.name; }

std::vector<FrameCase> FrameCases() {
  const TextBlock status{u"G 1200", 8, 6, kGold, std::nullopt, FrameStyle::Flat};
  const TextBlock dialogue{kLatinDialogue, 26, 192 + 122, kText, Area{16, 192 + 114, 224, 60}, FrameStyle::Flat};
  return {
      {"OneDialogue", FontKind::Proportional, Scenery::Sky, Scenery::TilesAndSprites, {dialogue}},
      {"StatusAndDialogue", FontKind::Proportional, Scenery::Sky, Scenery::TilesAndSprites, {status, dialogue}},
      {"StatusOnGroundSignAndDialogue",
       FontKind::Monospaced,
       Scenery::Ground,
       Scenery::Sky,
       {status,
        {u"Old Well", 96, 60, kText, Area{86, 54, 84, 28}, FrameStyle::DoubleLine},
        {u"Take the key?\nYes  No", 26, 192 + 122, kText, Area{16, 192 + 114, 224, 60}, FrameStyle::Gradient}}},
      {"ShadedStatusAndDialogue", FontKind::Shaded, Scenery::Ground, Scenery::TilesAndSprites, {status, dialogue}},
      {"FourBlocksJapanese",
       FontKind::Wide,
       Scenery::Sky,
       Scenery::TilesAndSprites,
       {{u"G 1200", 8, 6, kGold, std::nullopt, FrameStyle::Flat},
        {u"Lv 12", 200, 6, kGold, std::nullopt, FrameStyle::Flat},
        {u"アイテム\nおかね", 20, 192 + 30, kText, Area{12, 192 + 22, 90, 48}, FrameStyle::DoubleLine},
        {u"はい。\nたりません。", 26, 192 + 122, kText, Area{16, 192 + 114, 224, 60}, FrameStyle::Gradient}}},
  };
}

Picture DrawFrame(const FrameCase& c, const DecodedFont& font) {
  Picture picture(kScreenWidth, 2 * kScreenHeight);
  DrawScenery(picture, c.top, {0, 0, kScreenWidth, kScreenHeight});
  DrawScenery(picture, c.bottom, {0, kScreenHeight, kScreenWidth, kScreenHeight});
  for (const TextBlock& block : c.blocks) {
    if (block.box) testing::DrawBox(picture, *block.box, block.frame, {});
    testing::TextStyle style = StyleFor(c.kind, block.ink);
    if (!block.box) style.shadow = kShadow;
    testing::RenderText(picture, font, block.text, block.x, block.y, style);
  }
  return picture;
}

class WholeFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(WholeFrames, ReadEveryBlockInReadingOrder) {
  ASSERT_TRUE(testing::UnifontInstalled());
  const FrameCase& c = GetParam();
  const Fonts& fonts = FontsFor(c.kind);
  const exact::ExactScreen screen = exact::ReadScreen(fonts.index, DrawFrame(c, fonts.font));
  std::u16string expected;
  for (const TextBlock& block : c.blocks) expected += (expected.empty() ? u"" : u"\r\n") + Lines(block.text);
  EXPECT_EQ(screen.text, expected);
  ASSERT_EQ(screen.blocks.size(), c.blocks.size());
  for (std::size_t i = 0; i < c.blocks.size(); ++i) {
    const PixelRect& box = screen.blocks[i].box;
    EXPECT_GE(box.left, c.blocks[i].x) << "block " << i;
    EXPECT_GE(box.top, c.blocks[i].y) << "block " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, WholeFrames, ::testing::ValuesIn(FrameCases()), [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace vireon
