// Handheld screens found in pictures as players take them: an emulator's window on a
// desktop or captured alone, the two screens stacked or side by side with or without a
// gap, enlarged by whole or odd factors, smoothed or not, turned a quarter; then read.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

#include "recognition/exact/exact_screens.h"
#include "tests/recognition/exact/exact_fixtures.h"
#include "tests/support/accuracy/desktop_scenes.h"
#include "tests/support/draw_scene.h"
#include "tests/support/render_text.h"
#include "tests/support/scale_picture.h"
#include "tests/support/unifont_check.h"

namespace vireon {
namespace {

using testing::EmulatorLook;
using testing::FontKind;
using testing::QuarterTurn;
using testing::ScaleKernel;
using testing::ScreenLayout;

// The one ink colour for every drawn text in these tests.
constexpr Color kWhite = PackColor(248, 248, 248);

// Keeps a font together with the index built from it, so the reading looks up exactly the glyphs
// the drawing used.
struct Fonts {
  DecodedFont font;
  exact::ExactFontIndex index;
};

// Built on the first call and kept for the whole run. Drawing uses font and reading uses index, so
// a correct reading reproduces the drawn text exactly.
const Fonts& Latin() {
  static const std::unique_ptr<Fonts> made = [] {
    DecodedFont font = testing::Decode(testing::UnifontBuilder(FontKind::Proportional, testing::kPrintableAscii));
    exact::ExactFontIndex index = testing::IndexOf(font);
    return std::make_unique<Fonts>(Fonts{std::move(font), std::move(index)});
  }();
  return *made;
}

// Shade 1 of a glyph is painted in `color`, shade 0 maps to 0, and letters are set one pixel
// apart.
testing::TextStyle Ink(Color color) {
  testing::TextStyle style;
  style.shades = {0, color};
  style.spacing = 1;
  return style;
}

// The upper screen: a status line in a box over the sky; the lower one: a dialogue over
// tiles.
struct GameFrame {
  Picture top;
  Picture bottom;
  std::u16string text;
};

// Built once. `text` is the reading expected from both screens: the top's status line, an empty
// line, and the two dialogue lines, each ended by "\r\n".
const GameFrame& Frame() {
  static const GameFrame frame = [] {
    GameFrame made{Picture(256, 192), Picture(256, 192), u"Gold 1200\r\n\r\nWhere is the old well?\r\nPast the bridge.\r\n"};
    testing::DrawSky(made.top, {0, 0, 256, 192});
    // Smoothed text over a gradient is beyond the tolerant reading: the status is boxed.
    testing::DrawBox(made.top, {6, 6, 80, 28}, testing::FrameStyle::Flat, {});
    // Drawn inside the box, which spans x 6..85 and y 6..33.
    testing::RenderText(made.top, Latin().font, u"Gold 1200", 12, 12, Ink(kWhite));
    testing::DrawTiles(made.bottom, {0, 0, 256, 192});
    testing::DrawBox(made.bottom, {16, 120, 224, 56}, testing::FrameStyle::Flat, {});
    // The single "\n" breaks the drawn line; the expected reading has "\r\n" in its place.
    testing::RenderText(made.bottom, Latin().font, u"Where is the old well?\nPast the bridge.", 26, 128, Ink(kWhite));
    return made;
  }();
  return frame;
}

struct ScreensCase {
  std::string name;
  EmulatorLook look;
  bool read;  // also read the text (nearest odd enlargements are only found)
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const ScreensCase& c, std::ostream* out) { *out << c.name; }

// Sets only these five fields; every other field of EmulatorLook keeps its default.
EmulatorLook Look(ScreenLayout layout, int gap, double scale, ScaleKernel kernel, QuarterTurn turn) {
  EmulatorLook look;
  look.layout = layout;
  look.gap = gap;
  look.scale = scale;
  look.kernel = kernel;
  look.turn = turn;
  return look;
}

// Fifteen cases are listed and two more are appended, for seventeen. Only Stacked2_5xNearest skips
// the reading.
std::vector<ScreensCase> Cases() {
  std::vector<ScreensCase> cases = {
      {"Stacked2xNoGap", Look(ScreenLayout::Stacked, 0, 2, ScaleKernel::Nearest, QuarterTurn::None), true},
      {"Stacked2xGap1", Look(ScreenLayout::Stacked, 1, 2, ScaleKernel::Nearest, QuarterTurn::None), true},
      {"Stacked2xGap3", Look(ScreenLayout::Stacked, 3, 2, ScaleKernel::Nearest, QuarterTurn::None), true},
      {"Stacked2xGap5", Look(ScreenLayout::Stacked, 5, 2, ScaleKernel::Nearest, QuarterTurn::None), true},
      {"SideBySide2xGap2", Look(ScreenLayout::SideBySide, 2, 2, ScaleKernel::Nearest, QuarterTurn::None), true},
      {"SideBySide1xGap4", Look(ScreenLayout::SideBySide, 4, 1, ScaleKernel::Nearest, QuarterTurn::None), true},
      {"Stacked1_5xSmoothedGap3", Look(ScreenLayout::Stacked, 3, 1.5, ScaleKernel::Bilinear, QuarterTurn::None), true},
      {"Stacked2xGap20", Look(ScreenLayout::Stacked, 20, 2, ScaleKernel::Nearest, QuarterTurn::None), true},
      {"SideBySide2xGap60", Look(ScreenLayout::SideBySide, 60, 2, ScaleKernel::Nearest, QuarterTurn::None), true},
      {"SideBySide1xNoGap", Look(ScreenLayout::SideBySide, 0, 1, ScaleKernel::Nearest, QuarterTurn::None), true},
      {"Stacked2xSmoothed", Look(ScreenLayout::Stacked, 8, 2, ScaleKernel::Bilinear, QuarterTurn::None), true},
      {"Stacked1_5xSmoothed", Look(ScreenLayout::Stacked, 0, 1.5, ScaleKernel::Bilinear, QuarterTurn::None), true},
      {"Stacked2_5xNearest", Look(ScreenLayout::Stacked, 30, 2.5, ScaleKernel::Nearest, QuarterTurn::None), false},
      {"TurnedClockwise2x", Look(ScreenLayout::SideBySide, 10, 2, ScaleKernel::Nearest, QuarterTurn::Clockwise), true},
      {"TurnedCounterClockwise1x", Look(ScreenLayout::SideBySide, 0, 1, ScaleKernel::Nearest, QuarterTurn::CounterClockwise), true},
  };
  EmulatorLook alone = Look(ScreenLayout::Stacked, 0, 2, ScaleKernel::Nearest, QuarterTurn::None);
  // An empty desktop width is the one difference from Stacked2xNoGap, and it makes the
  // window-alone case.
  alone.desktopWidth.reset();
  cases.push_back({"WindowAlone", alone, true});
  // A large desktop with a photo wallpaper, text on the wallpaper and another window, with the
  // seed fixed at 3.
  EmulatorLook busy = Look(ScreenLayout::Stacked, 40, 2, ScaleKernel::Nearest, QuarterTurn::None);
  busy.desktopWidth = 1366;
  busy.desktopHeight = 900;
  busy.wallpaper = testing::Wallpaper::Photo;
  busy.otherWindow = true;
  busy.wallpaperText = true;
  busy.seed = 3;
  cases.push_back({"BusyDesktop", busy, true});
  return cases;
}

class ScreensInPictures : public ::testing::TestWithParam<ScreensCase> {};

TEST_P(ScreensInPictures, FoundWhereTheyAreAndReadInOrder) {
  // Every font here is built from Unifont, so without it nothing below can be drawn.
  ASSERT_TRUE(testing::UnifontInstalled());
  const ScreensCase& c = GetParam();
  const testing::DesktopShot shot = testing::DrawDesktop(Frame().top, Frame().bottom, c.look, Latin().font);
  const std::vector<exact::FoundScreen> found = exact::FindScreens(shot.picture);
  // Asserted rather than expected, so the loop never indexes past either list.
  ASSERT_EQ(found.size(), shot.screens.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    const exact::PixelRect& truth = shot.screens[i];
    // Each edge may be up to 2 picture pixels off. Boxes are inclusive: right is left + width − 1.
    EXPECT_NEAR(found[i].box.left, truth.left, 2) << "screen " << i;
    EXPECT_NEAR(found[i].box.top, truth.top, 2) << "screen " << i;
    EXPECT_NEAR(found[i].box.right, truth.right, 2) << "screen " << i;
    EXPECT_NEAR(found[i].box.bottom, truth.bottom, 2) << "screen " << i;
    // Allows 3% of the true scale, for example 1.94..2.06 at 2x or 1.455..1.545 at 1.5x.
    EXPECT_NEAR(found[i].scale, c.look.scale, c.look.scale * 0.03) << "screen " << i;
    // Any quarter turn, either way, must be reported as turned.
    EXPECT_EQ(found[i].quarterTurned, c.look.turn != QuarterTurn::None) << "screen " << i;
  }
  if (!c.read) return;
  const exact::PictureReading reading = exact::ReadPicture(Latin().index, shot.picture);
  EXPECT_EQ(reading.reading.text, Frame().text);
  ASSERT_EQ(reading.screens.size(), 2U);
  // Translates the drawing's turn into the reader's own enum.
  const exact::ScreenTurn turn = c.look.turn == QuarterTurn::Clockwise          ? exact::ScreenTurn::Clockwise
                                 : c.look.turn == QuarterTurn::CounterClockwise ? exact::ScreenTurn::CounterClockwise
                                                                                : exact::ScreenTurn::None;
  for (const exact::PictureScreen& screen : reading.screens) EXPECT_EQ(screen.turn, turn);
  // Each block lies on its own screen, in picture pixels.
  for (std::size_t s = 0; s < reading.screens.size(); ++s) {
    const exact::PictureScreen& screen = reading.screens[s];
    // The blocks from firstBlock through firstBlock + blockCount − 1 belong to screen s.
    for (std::size_t b = screen.firstBlock; b < screen.firstBlock + screen.blockCount; ++b) {
      const exact::PixelRect& box = reading.reading.blocks[b].box;
      EXPECT_TRUE(box.left >= screen.box.left && box.right <= screen.box.right && box.top >= screen.box.top && box.bottom <= screen.box.bottom)
          << "block " << b << " of screen " << s;
    }
  }
}

// Each test is named after its case, so the names must stay unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Desktops, ScreensInPictures, ::testing::ValuesIn(Cases()), [](const auto& test) { return test.param.name; });

// Pictures with no handheld screen in them are read whole, as before.
TEST(ScreensInPictures, PictureWithoutScreensIsReadWhole) {
  ASSERT_TRUE(testing::UnifontInstalled());
  Picture picture(600, 100, PackColor(20, 20, 60));
  testing::RenderText(picture, Latin().font, u"Save the game?", 20, 40, Ink(kWhite));
  // A one-line caption on a plain field must give no screens at all.
  EXPECT_TRUE(exact::FindScreens(picture).empty());
  const exact::PictureReading reading = exact::ReadPicture(Latin().index, picture);
  EXPECT_TRUE(reading.screens.empty());
  // One line read whole, ended by "\r\n".
  EXPECT_EQ(reading.reading.text, u"Save the game?\r\n");
}

// The picture's border is an edge everywhere: a strip of wallpaper beside another
// window's edge, as long as two screens, is no screen; an emulator filling the screen
// with bars beside its screens is.
TEST(ScreensInPictures, BorderMakesNoScreenButFramesAFullScreenEmulator) {
  ASSERT_TRUE(testing::UnifontInstalled());
  // Of 1920 columns, 1201 are grey, which leaves a blue strip 719 wide touching the top, right and
  // bottom edges of the picture.
  Picture desktop(1920, 1080, PackColor(40, 90, 140));
  for (int y = 0; y < desktop.height; ++y) {
    for (int x = 0; x < 1201; ++x) desktop.Set(x, y, PackColor(200, 200, 200));
  }
  EXPECT_TRUE(exact::FindScreens(desktop).empty()) << "a strip 719 x 1080 against three sides of the border";

  // A 1024 x 768 black picture. Each 2x screen is 512 x 384 and sits at x 256..767, leaving a
  // 256-pixel black bar on each side.
  Picture full(1024, 768, 0);
  const Picture top = testing::ScalePicture(Frame().top, 2, ScaleKernel::Nearest);
  const Picture bottom = testing::ScalePicture(Frame().bottom, 2, ScaleKernel::Nearest);
  for (int y = 0; y < 384; ++y) {
    for (int x = 0; x < 512; ++x) {
      full.Set(256 + x, y, top.At(x, y));
      full.Set(256 + x, 384 + y, bottom.At(x, y));
    }
  }
  const exact::PictureReading reading = exact::ReadPicture(Latin().index, full);
  ASSERT_EQ(reading.screens.size(), 2U);
  // Inclusive boxes: x 256..767, with rows 0..383 for the top screen and 384..767 for the bottom.
  EXPECT_EQ(reading.screens[0].box, (exact::PixelRect{256, 0, 767, 383}));
  EXPECT_EQ(reading.screens[1].box, (exact::PixelRect{256, 384, 767, 767}));
  EXPECT_EQ(reading.reading.text, Frame().text);
}

// A picture the size of one or two screens at 1x is those screens, whatever it shows,
// turned or not; a picture of another size is searched.
TEST(ScreensInPictures, PictureTheSizeOfTheScreensIsTheScreens) {
  struct Size {
    int width, height;
    std::vector<exact::PixelRect> boxes;
    bool turned;
  };
  // The pictures are all black, so only their sizes can decide the result. 192 x 256 and 384 x 256
  // are the one- and two-screen sizes turned a quarter.
  const Size sizes[] = {
      {256, 192, {{0, 0, 255, 191}}, false},
      {256, 384, {{0, 0, 255, 191}, {0, 192, 255, 383}}, false},
      {512, 192, {{0, 0, 255, 191}, {256, 0, 511, 191}}, false},
      {192, 256, {{0, 0, 191, 255}}, true},
      {384, 256, {{0, 0, 191, 255}, {192, 0, 383, 255}}, true},
  };
  for (const Size& size : sizes) {
    const std::vector<exact::FoundScreen> found = exact::FindScreens(Picture(size.width, size.height, PackColor(0, 0, 0)));
    ASSERT_EQ(found.size(), size.boxes.size()) << size.width << " x " << size.height;
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].box, size.boxes[i]) << size.width << " x " << size.height;
      EXPECT_EQ(found[i].quarterTurned, size.turned) << size.width << " x " << size.height;
      // A 1x picture of exactly the screen size must report a scale of exactly 1.0.
      EXPECT_DOUBLE_EQ(found[i].scale, 1.0);
    }
  }
  // 300 x 300 matches no screen size and contains nothing to find.
  EXPECT_TRUE(exact::FindScreens(Picture(300, 300, PackColor(0, 0, 0))).empty());
}

// Both screens as the emulator saves them, one picture of 256 x 384: two screens.
TEST(ScreensInPictures, BothScreensAtOneToOne) {
  ASSERT_TRUE(testing::UnifontInstalled());
  // The top screen is copied into rows 0..191 and the bottom screen into rows 192..383, with no
  // gap.
  Picture picture(256, 384);
  for (int y = 0; y < 192; ++y) {
    for (int x = 0; x < 256; ++x) {
      picture.Set(x, y, Frame().top.At(x, y));
      picture.Set(x, y + 192, Frame().bottom.At(x, y));
    }
  }
  const exact::PictureReading reading = exact::ReadPicture(Latin().index, picture);
  ASSERT_EQ(reading.screens.size(), 2U);
  EXPECT_EQ(reading.screens[0].box, (exact::PixelRect{0, 0, 255, 191}));
  EXPECT_EQ(reading.screens[1].box, (exact::PixelRect{0, 192, 255, 383}));
  EXPECT_EQ(reading.reading.text, Frame().text);
}

}  // namespace
}  // namespace vireon
