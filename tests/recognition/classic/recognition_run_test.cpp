#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/draw_text.h"
#include "platform/memory_surface.h"
#include "recognition/classic/recognition_run.h"

namespace vireon {
namespace {

constexpr Color kWhite = 0xFFFFFF;
constexpr Color kBlack = 0;
constexpr int kLeft = 5;      // first ink column of every line
constexpr int kTop = 4;       // first ink row of the first line
constexpr int kLineStep = 8;  // 5 rows of letters and 3 blank rows
constexpr int kSpacing = 3;   // blank columns between letters, as thickness 3 needs

// Lines of block letters drawn one under the other, and a session that reads them at
// thickness 3 with the letters' font.
class RecognitionRunTest : public ::testing::Test {
 protected:
  RecognitionRunTest() {
    state_.SetFont(testing::MakeNftrFont(letters_));
    state_.settings.thickness = -3;
  }

  // Draws the lines and returns the selection corner that closes the longest line's last
  // letter with exactly three blank columns and keeps one blank row below the last line.
  void Draw(const std::vector<std::u16string>& lines, Color ink = kBlack, Color background = kWhite) {
    Picture picture(120, 40, background);
    int right = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int pen = testing::DrawText(picture, letters_, lines[i], kLeft, kTop + kLineStep * static_cast<int>(i), ink,
                                        kSpacing);
      right = std::max(right, pen - 1);
    }
    surface_.SetPicture(picture);
    cornerX_ = static_cast<float>(right);
    cornerY_ = static_cast<float>(kTop + kLineStep * static_cast<int>(lines.size()) - 3);
    inkPixels_ = static_cast<std::size_t>(std::count(picture.pixels.begin(), picture.pixels.end(), ink));
  }

  bool Run(float anchorX, float anchorY, float cornerX, float cornerY, ColorOrder order = ColorOrder::Normal) {
    return RunRecognition(state_, surface_, text_, anchorX, anchorY, order, cornerX, cornerY, &report_);
  }
  bool RunSelection() { return Run(kLeft - 1, kTop - 1, cornerX_, cornerY_); }

  testing::TestFont letters_ = testing::BlockLetters();
  SessionState state_;
  MemorySurface surface_{120, 40, kWhite};
  MemoryText text_;
  RunReport report_;
  float cornerX_ = 0;
  float cornerY_ = 0;
  std::size_t inkPixels_ = 0;
};

TEST_F(RecognitionRunTest, ReadsAWordsLineAndMarksEveryInkPixel) {
  Draw({u"HELLO WORLD"});
  ASSERT_TRUE(RunSelection());
  EXPECT_EQ(text_.Text(), u"HELLO WORLD\r\n");
  EXPECT_EQ(state_.lastCornerX, cornerX_);
  EXPECT_EQ(state_.lastCornerY, cornerY_);
  EXPECT_EQ(report_.rectangle, (ClassicRect{kLeft - 1, kTop - 1, static_cast<int>(cornerX_), static_cast<int>(cornerY_)}));
  EXPECT_EQ(report_.colors, (ColorList{0, kBlack, kWhite}));

  // Black ink is marked 0x7FFFFF; nothing else is drawn on.
  EXPECT_EQ(surface_.MarkedCount(), inkPixels_);
  const Picture shown = surface_.Image();
  const Picture& original = *surface_.CurrentPicture();
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      EXPECT_EQ(shown.At(x, y), original.At(x, y) == kBlack ? 0x7FFFFF : original.At(x, y)) << x << "," << y;
    }
  }
  // The report follows the box list: the word gap is one blank box read as a space.
  ASSERT_EQ(report_.records.size(), state_.charBoxes.size() - 1);
  std::u16string fromRecords;
  for (const RecordOutcome& record : report_.records) {
    if (record.box.IsLineBreak()) fromRecords += u"\r\n";
    if (record.codeUnit) fromRecords += *record.codeUnit;
  }
  EXPECT_EQ(fromRecords, text_.Text());
  EXPECT_EQ(report_.records[5].glyphIndex, 0);  // the space, glyph 0 of the font
}

TEST_F(RecognitionRunTest, EachLineEndsWithCarriageReturnAndLineFeed) {
  Draw({u"HELLO", u"WORLD"});
  ASSERT_TRUE(RunSelection());
  EXPECT_EQ(text_.Text(), u"HELLO\r\nWORLD\r\n");
}

TEST_F(RecognitionRunTest, FontReadFromAnNftrFileGivesTheSameText) {
  const std::vector<std::uint8_t> bytes = testing::MakeNftrBuilder(letters_).Build();
  Result<NftrFont> font = ReadNftrBytes(bytes, "letters.nftr");
  ASSERT_TRUE(font.ok()) << font.error();
  state_.SetFont(std::move(font).value());
  // Lines of equal width: a shorter line would end in blank boxes, read as spaces.
  Draw({u"TEST 0123", u"2013 TEST"});
  ASSERT_TRUE(RunSelection());
  EXPECT_EQ(text_.Text(), u"TEST 0123\r\n2013 TEST\r\n");
}

TEST_F(RecognitionRunTest, RepeatedRunsGiveTheSameTextAndMarks) {
  Draw({u"SALT", u"WIND"});
  ASSERT_TRUE(RunSelection());
  const std::u16string firstText = text_.Text();
  const std::vector<CharBox> firstBoxes = state_.charBoxes;
  const Picture firstImage = surface_.Image();
  ASSERT_TRUE(Run(kLeft - 1, kTop - 1, state_.lastCornerX, state_.lastCornerY));
  EXPECT_EQ(firstText, u"SALT\r\nWIND\r\n");
  EXPECT_EQ(text_.Text(), firstText);
  EXPECT_EQ(state_.charBoxes, firstBoxes);
  EXPECT_EQ(surface_.Image().pixels, firstImage.pixels);
}

TEST_F(RecognitionRunTest, DragUpAndLeftGivesTheMirroredRectangle) {
  Draw({u"RED", u"ANT"});
  ASSERT_TRUE(Run(cornerX_, cornerY_, kLeft - 1, kTop - 1));
  EXPECT_EQ(text_.Text(), u"RED\r\nANT\r\n");
  EXPECT_EQ(state_.lastCornerX, kLeft - 1);  // the given point, not the normalised one
  EXPECT_EQ(state_.lastCornerY, kTop - 1);
}

TEST_F(RecognitionRunTest, WithoutAFontOnlyTheMarksAreCleared) {
  Draw({u"HI"});
  const std::string tags[] = {"", "rtfn", "RTF", "RTFN "};
  for (const std::string& tag : tags) {
    NftrFont font = testing::MakeNftrFont(letters_);
    font.headerTag = tag;
    state_.SetFont(std::move(font));
    state_.lastCornerX = 3;
    state_.lastCornerY = 4;
    state_.charBoxes = {CharBox{}, CharBox::LineBreak()};
    text_.SetText(u"kept");
    surface_.SetPixel(1, 1, 0x7FFFFF);
    EXPECT_FALSE(RunSelection()) << tag;
    EXPECT_EQ(text_.Text(), u"kept");
    EXPECT_EQ(state_.lastCornerX, 3);
    EXPECT_EQ(state_.lastCornerY, 4);
    EXPECT_EQ(state_.charBoxes, (std::vector<CharBox>{CharBox{}, CharBox::LineBreak()}));
    EXPECT_EQ(surface_.MarkedCount(), 0u);
  }
}

TEST_F(RecognitionRunTest, ReleaseOnTheAnchorReadsOnePixelAndNoText) {
  Draw({u"HI"});
  text_.SetText(u"old");
  ASSERT_TRUE(Run(kLeft, kTop, kLeft, kTop));
  EXPECT_EQ(text_.Text(), u"");
  EXPECT_EQ(report_.rectangle, (ClassicRect{kLeft, kTop, kLeft, kTop}));
  EXPECT_EQ(report_.colors, (ColorList{0, kBlack}));
  EXPECT_EQ(state_.charBoxes, std::vector<CharBox>(1));
  EXPECT_EQ(state_.lastCornerX, kLeft);
}

TEST_F(RecognitionRunTest, ReleaseBeyondTheEdgeCollectsOutsideAsTheLowestColour) {
  Draw({u"HI"});
  ASSERT_TRUE(Run(kLeft - 1, kTop - 1, 130, 50));
  EXPECT_EQ(report_.colors, (ColorList{0, kOutside, kBlack, kWhite}));
  // With one ink colour that colour is -1, and every row of the selection holds some.
  EXPECT_EQ(text_.Text(), u"");
  EXPECT_EQ(state_.lastCornerX, 130);
}

TEST_F(RecognitionRunTest, SelectionsFarBeyondTheSurfaceReadLikeNearerOnes) {
  // White on dark grey with the reversed check: -1 is no ink, so the columns beyond the
  // picture are blank and make blank boxes every three columns.
  Draw({u"HELLO", u"WORLD"}, kWhite, 0x202020);
  const auto withoutSpaces = [](std::u16string text) {
    text.erase(std::remove(text.begin(), text.end(), u' '), text.end());
    return text;
  };
  bool anyReadsTheWords = false;
  for (int phase = 0; phase < 3; ++phase) {
    const float nearLeft = static_cast<float>(kLeft - 1 - 300 - phase);
    const float nearRight = 119 + 50 + static_cast<float>(phase);
    ASSERT_TRUE(Run(nearLeft, kTop - 1, nearRight, cornerY_, ColorOrder::Reversed));
    const std::u16string nearText = withoutSpaces(text_.Text());
    ASSERT_TRUE(Run(nearLeft - 60 * 200000, kTop - 1, nearRight + 60 * 200000, cornerY_, ColorOrder::Reversed));
    EXPECT_GE(report_.rectangle.left, -kSelectionReach - 59);
    EXPECT_LE(report_.rectangle.right, 119 + kSelectionReach + 59);
    EXPECT_EQ(withoutSpaces(text_.Text()), nearText) << phase;
    anyReadsTheWords = anyReadsTheWords || nearText.starts_with(u"HELLO");
  }
  EXPECT_TRUE(anyReadsTheWords);

  const float hostile[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), 3e38f, -3e38f};
  for (const float value : hostile) {
    EXPECT_TRUE(Run(value, value, -value, 0, ColorOrder::Reversed)) << value;
    EXPECT_LE(report_.rectangle.Width(), 120 + 2 * (kSelectionReach + 60));
    EXPECT_LE(report_.rectangle.Height(), 40 + 2 * kSelectionReach);
  }
}

TEST_F(RecognitionRunTest, UnusualFontsAndSettingsGiveEmptyOrPartialTextWithoutFailing) {
  Draw({u"HI"});
  const struct {
    const char* name;
    int cellWidth;
    bool emptyPatterns;
    bool noGlyphs;
    std::int16_t thickness;
    std::int32_t colorGap;
    std::int32_t colorCount;
  } cases[] = {
      {"CellWidthZero", 0, false, false, -3, 0, 0},
      {"EmptyPatterns", 6, true, false, -3, 0, 0},
      {"NoGlyphs", 6, false, true, -3, 0, 0},
      {"WideCellWidth", 255, false, false, -1, 0, 0},
      {"NegativeGap", 6, false, false, -3, -1500000, 0},
      {"HugeGap", 6, false, false, -3, std::numeric_limits<std::int32_t>::max(), 0},
      {"HugeColourCount", 6, false, false, -3, 0, std::numeric_limits<std::int32_t>::max()},
      {"LowestThickness", 6, false, false, std::numeric_limits<std::int16_t>::min(), 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NftrFont font = testing::MakeNftrFont(letters_);
    font.cellWidth = static_cast<std::uint8_t>(c.cellWidth);
    if (c.emptyPatterns) {
      font.glyphs = GlyphPatternList(font.glyphs.size());
    }
    if (c.noGlyphs) font.glyphs.resize(1);
    state_.SetFont(std::move(font));
    state_.settings = RecognitionSettings{c.thickness, c.colorGap, c.colorCount};
    EXPECT_TRUE(RunSelection());
  }
  // Spot checks: a cell width of 0 gives empty box patterns, which occur in the first
  // non-empty glyph pattern, the space.
  NftrFont font = testing::MakeNftrFont(letters_);
  font.cellWidth = 0;
  state_.SetFont(font);
  state_.settings = RecognitionSettings{-3, 0, 0};
  ASSERT_TRUE(RunSelection());
  EXPECT_EQ(text_.Text(), u"  \r\n");
  // Empty patterns match every box: the first position, the space, is taken.
  font.glyphs = GlyphPatternList(font.glyphs.size());
  font.cellWidth = 6;
  state_.SetFont(std::move(font));
  ASSERT_TRUE(RunSelection());
  EXPECT_EQ(text_.Text(), u"  \r\n");
}

TEST(NormaliseRectangleTest, OrdersRoundsAndPullsInTheCorners) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float anchorX, anchorY, cornerX, cornerY;
    ClassicRect rect;
  } cases[] = {
      {3, 5, 10, 20, {3, 5, 10, 20}},
      {10, 20, 3, 5, {3, 5, 10, 20}},
      {10, 5, 3, 20, {3, 5, 10, 20}},
      {7, 7, 7, 7, {7, 7, 7, 7}},
      {2.5f, 3.5f, 2.5f, 3.5f, {2, 4, 2, 4}},
      {-0.5f, 1.49f, 99.6f, 49.5f, {0, 1, 100, 50}},
      {nan, nan, 4, 4, {0, 0, 4, 4}},
      // Within reach of a 100 x 50 surface nothing moves.
      {-kSelectionReach, -kSelectionReach, 99 + kSelectionReach, 49 + kSelectionReach,
       {-kSelectionReach, -kSelectionReach, 99 + kSelectionReach, 49 + kSelectionReach}},
      // Columns keep their remainder modulo 60: 1e9 = 40 (mod 60), -1e9 = 20 (mod 60).
      {-1e9f, -1e9f, 1e9f, 1e9f, {-kSelectionReach - 40, -kSelectionReach, 99 + kSelectionReach + 1, 49 + kSelectionReach}},
      // Wholly beside the surface: one column or row at the pulled-in edge.
      {200000, 5, 300000, 6, {99 + kSelectionReach + 21, 5, 99 + kSelectionReach + 21, 6}},
      {3, -300000, 4, -200000, {3, -kSelectionReach, 4, -kSelectionReach}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NormaliseRectangle(c.anchorX, c.anchorY, c.cornerX, c.cornerY, 100, 50), c.rect)
        << c.anchorX << "," << c.anchorY << " " << c.cornerX << "," << c.cornerY;
  }
}

}  // namespace
}  // namespace vireon
