// The engine against the plainly written run on generated cases: random fonts with
// repeated, nested and empty patterns, random pictures of drawn glyphs and noise, every
// setting. Text, boxes, marks, the lookup's last block and the last corner must agree.
#include <gtest/gtest.h>

#include <random>

#include "platform/memory_surface.h"
#include "recognition/classic/recognition_run.h"
#include "tests/support/reference_run.h"
#include "recognition/classic/run_memo.h"

namespace vireon {
namespace {

// One generated input: the session with its random font and settings, the picture to read, whether
// the reversed colour check is used, and the selection's anchor and far corner; Make sets every
// field.
struct Case {
  SessionState state;
  Picture picture;
  bool reversed = false;
  int anchorX, anchorY, cornerX, cornerY;
};

// The generator is seeded, so on one standard library a seed gives the same sequence of cases and
// a failing round can be replayed; std::uniform_int_distribution may give other values on another
// library.
class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {}

  // Both bounds are included: Between(1, 3) gives 1, 2 or 3.
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  // Holds for percent of the 100 equally likely draws: Chance(15) is true for draws 1 to 15,
  // Chance(0) never, Chance(100) always.
  bool Chance(int percent) { return Between(1, 100) <= percent; }

  NftrFont Font() {
    NftrFont font;
    font.headerTag = "RTFN";
    font.cellWidth = static_cast<std::uint8_t>(Between(3, 8));
    font.cellHeight = static_cast<std::uint8_t>(Between(3, 7));
    const int cells = font.cellWidth * font.cellHeight;
    // The cell's bit count is rounded up to whole bytes: a 5 x 7 cell has 35 bits, (35 + 7) / 8 =
    // 5 bytes, so 40 characters; the 5 padding characters stay '0'.
    const std::size_t length = 8 * static_cast<std::size_t>((cells + 7) / 8);
    const int glyphs = Between(2, 40);
    for (int i = 0; i < glyphs; ++i) {
      std::string bits(length, '0');
      if (i > 0 && Chance(15)) {
        // An exact copy of an earlier pattern, so the lookup must keep the lowest of equal
        // positions.
        bits = font.glyphs[static_cast<std::size_t>(Between(1, i))].bits;  // a repeat
      } else if (i > 0 && Chance(15)) {
        // The same shape one row lower: nested in the other's pattern.
        const std::string other(font.glyphs[static_cast<std::size_t>(Between(1, i))].bits);
        // One blank row is prefixed and the last cellWidth characters are dropped, which keeps the
        // length. With width 4 and length 16, the result is "0000" followed by the other's first
        // 12 characters.
        bits = std::string(font.cellWidth, '0') + other.substr(0, length - font.cellWidth);
      } else {
        // Mostly with a blank last column, as real glyphs have, so shifted boxes still match.
        const bool blankEdge = Chance(80);
        for (int p = 0; p < cells; ++p) {
          // p % cellWidth is the column; with blankEdge set, the last column of every row stays
          // '0', and every other bit is '1' with a 40 percent chance.
          const bool edge = p % font.cellWidth == font.cellWidth - 1;
          bits[static_cast<std::size_t>(p)] = (!edge || !blankEdge) && Chance(40) ? '1' : '0';
        }
      }
      font.glyphs.push_back(GlyphPattern{{}, bits});
    }
    // Added after the loop, so it comes last; drawing it sets no pixel, which leaves that cell of
    // the picture blank.
    if (Chance(20)) font.glyphs.push_back(GlyphPattern{});  // the empty last position
    CharMapBlock block;
    // The pair list starts with one default pair ahead of the generated ones.
    block.pairs = std::vector<CodePair>(1);
    for (int i = 0; i < glyphs; ++i) {
      if (Chance(10)) continue;  // a glyph no map lists
      // 0x8000 + i does not fit std::int16_t, so the cast gives a negative code; from C++20 it
      // wraps modulo 65536, so 0x8000 becomes -32768. Other codes run from 'A' up to at most 'A' +
      // 39.
      const auto code = static_cast<std::int16_t>(Chance(10) ? 0x8000 + i : 'A' + i);
      block.pairs->push_back(CodePair{code, static_cast<std::int16_t>(i)});
    }
    font.charMap.push_back(block);
    return font;
  }

  Case Make() {
    Case c;
    c.state.SetFont(Font());
    c.reversed = Chance(50);
    // Thickness is stored negated: -3 means three blank columns close a box. Eight cases in ten
    // use 1 to 3, the rest 4 or 5.
    c.state.settings.thickness = static_cast<std::int16_t>(-(Chance(80) ? Between(1, 3) : Between(4, 5)));
    // The gap is 0, 500000, 1000000 or 1500000.
    c.state.settings.colorGap = 500000 * Between(0, 3);
    c.state.settings.colorCount = Chance(80) ? Between(0, 2) : Between(3, 9);
    // Mostly dark ink on a light background, or light ink on a dark one with the reversed
    // check, as real selections are; sometimes any colours at all.
    const std::vector<Color> dark{0x000000, 0x102030, 0x0A0000, 0x0000F0};
    const std::vector<Color> light{0xFFFFFF, 0xF0F0F0, 0x00FF00, 0x808080};
    const bool anything = Chance(15);
    // Normally takes a colour from the list asked for; when anything is set, a coin picks the list
    // and fromLight is ignored.
    const auto pick = [&](bool fromLight) {
      const auto& from = anything ? (Chance(50) ? dark : light) : (fromLight ? light : dark);
      return from[static_cast<std::size_t>(Between(0, static_cast<int>(from.size()) - 1))];
    };
    // Light background for the normal check, dark for the reversed one.
    const Color background = pick(!c.reversed);
    c.picture = Picture(Between(20, 90), Between(12, 40), background);
    const NftrFont& font = c.state.Font();
    // The number of blank columns that the thickness asks for, from 1 to 5.
    const int spacing = -c.state.settings.thickness;
    const int firstColumn = Between(1, 3);
    // Up to three lines; a line is drawn only while its cell ends above the last row, leaving at
    // least one row below it.
    for (int line = 0, y = Between(1, 3); line < 3 && y + font.cellHeight < c.picture.height; ++line) {
      // Likewise each cell ends left of the picture's last column.
      for (int x = firstColumn; x + font.cellWidth < c.picture.width;) {
        const auto& bits = font.glyphs[static_cast<std::size_t>(Between(1, font.LastGlyphPosition()))].bits;
        // Mostly the ink comes from the list opposite the background, sometimes from either list.
        const Color ink = Chance(80) ? pick(c.reversed) : pick(Chance(50));
        // Stops at the cell's bit count, so the byte padding is never drawn.
        for (int p = 0; p < static_cast<int>(bits.size()) && p < font.cellWidth * font.cellHeight; ++p) {
          if (bits[static_cast<std::size_t>(p)] == '1') c.picture.Set(x + p % font.cellWidth, y + p / font.cellWidth, ink);
        }
        // Seven gaps in ten are exactly the thickness. The rest take 0 to 4 columns, which can be
        // too few to close a box and so join two glyphs into one.
        x += font.cellWidth + (Chance(70) ? spacing : Between(0, 4));
      }
      y += font.cellHeight + Between(1, 4);
    }
    // Three cases in ten get 1 to 6 stray pixels of any listed colour, placed anywhere, possibly
    // on glyphs.
    for (int noise = Chance(30) ? Between(1, 6) : 0; noise > 0; --noise) {
      c.picture.Set(Between(0, c.picture.width - 1), Between(0, c.picture.height - 1), pick(Chance(50)));
    }
    // Mostly inside the picture, sometimes reaching beyond it, in either drag direction.
    const bool beyond = Chance(15);
    // firstColumn is 1 to 3, so the anchor is normally 0 to 3: one column left of the first ink,
    // or on it. With beyond set, it can start up to three columns and rows outside the picture.
    c.anchorX = beyond ? Between(-3, 2) : firstColumn - (Chance(80) ? 1 : 0);
    c.anchorY = beyond ? Between(-3, 0) : 0;
    // The far corner lies in the right half; with beyond set, it can pass the right and bottom
    // edges by up to three.
    c.cornerX = beyond ? Between(c.picture.width / 2, c.picture.width + 3) : Between(c.picture.width / 2, c.picture.width - 1);
    c.cornerY = beyond ? Between(c.picture.height / 2, c.picture.height + 3) : c.picture.height - 1;
    // Swapped coordinates make the selection a drag leftward or upward.
    if (Chance(30)) std::swap(c.anchorX, c.cornerX);
    if (Chance(30)) std::swap(c.anchorY, c.cornerY);
    return c;
  }

 private:
  std::mt19937 random_;
};

// The fields on which both runs are compared: the return value, the text written, the box list,
// the surface pixels with their marks, the font's hitBlock, and the stored last corner.
struct Observed {
  bool ran;
  std::u16string text;
  std::vector<CharBox> boxes;
  std::vector<Color> shown;
  std::int32_t hitBlock;
  float cornerX, cornerY;
};

Observed Observe(bool ran, const SessionState& state, const MemorySurface& surface, const MemoryText& text) {
  return {ran, text.Text(), state.charBoxes, surface.Image().pixels, state.Font().hitBlock, state.lastCornerX, state.lastCornerY};
}

// Uses EXPECT rather than ASSERT, so every field that differs in a round is reported, each tagged
// with where.
void ExpectSame(const Observed& engine, const Observed& reference, const std::string& where) {
  EXPECT_EQ(engine.ran, reference.ran) << where;
  EXPECT_EQ(engine.text, reference.text) << where;
  EXPECT_EQ(engine.boxes, reference.boxes) << where;
  EXPECT_EQ(engine.shown, reference.shown) << where << " (marks differ)";
  EXPECT_EQ(engine.hitBlock, reference.hitBlock) << where;
  EXPECT_EQ(engine.cornerX, reference.cornerX) << where;
  EXPECT_EQ(engine.cornerY, reference.cornerY) << where;
}

TEST(Differential, EngineAgreesWithThePlainRun) {
  // A fixed seed, so the 400 cases are the same each time on one standard library.
  Generator generator(20261213);
  int withText = 0;
  for (int round = 0; round < 400; ++round) {
    Case c = generator.Make();
    const bool reversed = c.reversed;
    // Copied before the engine runs, so both runs start from the same font, settings and boxes.
    SessionState referenceState = c.state;
    // The reference surface copies the blank engine surface, and then both get the same picture.
    MemorySurface engineSurface(c.picture.width, c.picture.height, 0xFFFFFF), referenceSurface = engineSurface;
    engineSurface.SetPicture(c.picture);
    referenceSurface.SetPicture(c.picture);
    MemoryText engineText, referenceText;

    // The engine takes float coordinates and a ColorOrder; the reference takes the same integers
    // and a bool.
    const bool ran = RunRecognition(c.state, engineSurface, engineText, static_cast<float>(c.anchorX),
                                    static_cast<float>(c.anchorY), reversed ? ColorOrder::Reversed : ColorOrder::Normal,
                                    static_cast<float>(c.cornerX), static_cast<float>(c.cornerY));
    const bool referenceRan = testing::ReferenceRun(referenceState, referenceSurface, referenceText, c.anchorX,
                                                    c.anchorY, reversed, c.cornerX, c.cornerY);
    ExpectSame(Observe(ran, c.state, engineSurface, engineText), Observe(referenceRan, referenceState, referenceSurface, referenceText),
               "round " + std::to_string(round));
    // HasFailure covers the whole test so far, so testing stops at the first round that differs,
    // and its message names that round.
    if (::testing::Test::HasFailure()) return;
    // A round counts only if its text holds something besides carriage returns and line feeds,
    // which end every line read.
    withText += referenceText.Text().find_first_not_of(u"\r\n") != std::u16string::npos ? 1 : 0;
  }
  // The cases must exercise matching, not only empty selections.
  EXPECT_GT(withText, 100);
  std::printf("%d of 400 cases read some text\n", withText);
}

// A series of runs with changing settings on one rectangle, as the settings search makes
// them, shares its work through a memo; each run must still be what a fresh run gives.
TEST(Differential, RunsSharingAMemoAgreeWithThePlainRun) {
  Generator generator(7);
  for (int round = 0; round < 40; ++round) {
    Case c = generator.Make();
    // Copied before the memo is attached, so only the engine's state uses it, and the reference
    // computes each step afresh.
    SessionState referenceState = c.state;
    MemorySurface engineSurface(c.picture.width, c.picture.height, 0xFFFFFF), referenceSurface = engineSurface;
    engineSurface.SetPicture(c.picture);
    referenceSurface.SetPicture(c.picture);
    MemoryText engineText, referenceText;
    RunMemo memo;
    c.state.memo = &memo;
    // Thirty runs on one picture and one rectangle, each with new settings and a new colour order.
    for (int step = 0; step < 30; ++step) {
      RecognitionSettings settings;
      settings.thickness = static_cast<std::int16_t>(-generator.Between(1, 2));
      settings.colorGap = 500000 * generator.Between(0, 3);
      settings.colorCount = generator.Between(0, 4);
      const bool reversed = generator.Chance(50);
      // Both sessions get identical settings at each step.
      c.state.settings = referenceState.settings = settings;
      const bool ran = RunRecognition(c.state, engineSurface, engineText, static_cast<float>(c.anchorX),
                                      static_cast<float>(c.anchorY), reversed ? ColorOrder::Reversed : ColorOrder::Normal,
                                      static_cast<float>(c.cornerX), static_cast<float>(c.cornerY));
      const bool referenceRan = testing::ReferenceRun(referenceState, referenceSurface, referenceText, c.anchorX,
                                                      c.anchorY, reversed, c.cornerX, c.cornerY);
      ExpectSame(Observe(ran, c.state, engineSurface, engineText),
                 Observe(referenceRan, referenceState, referenceSurface, referenceText),
                 "round " + std::to_string(round) + " step " + std::to_string(step));
      if (::testing::Test::HasFailure()) return;
    }
    // Each case has a fresh memo, so each case must replay at least one run from it.
    EXPECT_GT(memo.RunsReplayed(), 0u);
  }
}

}  // namespace
}  // namespace vireon
