// Valid pictures that stress the engines: LCD looks, noise, checkerboards, a picture of
// millions of colours, dense text of a 57,000-glyph font, strips one pixel thin and an 8K
// capture. Each is read by both engines with a large font and a small one, whole and
// through a selection, in a process whose address space is limited (see
// bounded_reading_main.cpp): a reading that allocated without bound would die here, and one
// that ran without end would meet the test's time-out. No figure of speed is checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "font/nftr_decoder.h"
#include "font/nftr_font.h"
#include "platform/memory_surface.h"
#include "platform/text_holder.h"
#include "recognition/classic/recognition_run.h"
#include "recognition/exact/exact_blocks.h"
#include "recognition/exact/exact_line_reader.h"
#include "recognition/exact/exact_reader.h"
#include "tests/regression/bounded_reading.h"
#include "tests/support/adversarial_pictures.h"
#include "tests/support/nftr_builder.h"
#include "tests/support/unifont_check.h"
#include "tests/support/engine_font.h"
#include "tests/support/unifont_font.h"

namespace vireon {
namespace {

using testing::EngineFont;
using testing::LcdLook;

std::unique_ptr<EngineFont> MakeFont(const std::string& name, std::u16string_view codes) {
  return testing::MakeEngineFont(name, codes);
}

// The whole of Unifont's plane (about 57,000 glyphs) and printable ASCII.
class AdversarialReading : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!testing::UnifontInstalled()) return;
    large_ = MakeFont("unifont_all.nftr", testing::AllUnifontCodes()).release();
    std::u16string ascii;
    for (char16_t c = u' '; c <= u'~'; ++c) ascii += c;
    small_ = MakeFont("ascii.nftr", ascii).release();
  }
  static void TearDownTestSuite() {
    delete large_;
    delete small_;
    large_ = small_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(testing::UnifontInstalled());
    ASSERT_NE(large_, nullptr);
    ASSERT_NE(small_, nullptr);
  }

  // Reads `picture` by both engines with both fonts, whole and through `selection` (cut
  // to the picture).
  static void ReadEveryWay(const std::string& name, const Picture& picture, exact::PixelRect selection) {
    selection = {std::max(0, selection.left), std::max(0, selection.top), std::min(picture.width - 1, selection.right),
                 std::min(picture.height - 1, selection.bottom)};
    for (const EngineFont* font : {large_, small_}) {
      const std::string label = name + " with " + font->name;
      ExpectBounded(label + ", exact, whole", [&] { return exact::ReadScreen(*font->exact, picture).stopped; });
      ExpectBounded(label + ", exact, selection", [&] { return exact::ReadExact(*font->exact, picture, selection).stopped; });
    }
    // The classic engine reads a surface, which holds a copy of the picture.
    MemorySurface surface(picture.width, picture.height, PackColor(255, 255, 255));
    surface.SetPicture(picture);
    for (const EngineFont* font : {large_, small_}) {
      const std::string label = name + " with " + font->name;
      ExpectBounded(label + ", classic, whole", [&] {
        MemoryText text;
        RunRecognition(*font->classic, surface, text, 0, 0, ColorOrder::Normal, static_cast<float>(picture.width - 1),
                       static_cast<float>(picture.height - 1));
        return exact::BudgetStop::None;
      });
      ExpectBounded(label + ", classic, selection", [&] {
        MemoryText text;
        RunRecognition(*font->classic, surface, text, static_cast<float>(selection.left), static_cast<float>(selection.top),
                       ColorOrder::Normal, static_cast<float>(selection.right), static_cast<float>(selection.bottom));
        return exact::BudgetStop::None;
      });
    }
  }

  // Runs one reading; running out of memory is a failure that names the case, not a crash.
  static void ExpectBounded(const std::string& label, const std::function<exact::BudgetStop()>& read) {
    try {
      const exact::BudgetStop stopped = read();
      RecordProperty(label, stopped == exact::BudgetStop::None ? "read" : stopped == exact::BudgetStop::Time ? "time budget" : "memory budget");
    } catch (const std::bad_alloc&) {
      ADD_FAILURE() << label << ": ran out of memory under the address-space limit";
    }
  }

  static EngineFont* large_;
  static EngineFont* small_;
};

EngineFont* AdversarialReading::large_ = nullptr;
EngineFont* AdversarialReading::small_ = nullptr;

// The selection of the report that grew to 22 GB: 621 x 120 pixels over a 3x screen's
// dialogue box; at other enlargements it covers another part of the frame.
constexpr exact::PixelRect kDialogueSelection{36, 435, 656, 554};

TEST_F(AdversarialReading, LcdLooksOfADsScreenAtEachEnlargement) {
  const Picture screen = testing::DsScreenshot(large_->exact->Font());
  for (const LcdLook look : {LcdLook::Scanlines, LcdLook::Grid}) {
    for (int factor = 2; factor <= 4; ++factor) {
      // Under AddressSanitizer the six pictures take minutes; the reported enlargement stays.
      if (bounded_reading::UnderAddressSanitizer() && factor != 3) continue;
      const std::string name = std::string(look == LcdLook::Scanlines ? "scanlines " : "grid ") + std::to_string(factor) + "x";
      ReadEveryWay(name, testing::LcdPicture(screen, factor, look), kDialogueSelection);
    }
  }
}

TEST_F(AdversarialReading, NoiseOverAFullHdPicture) {
  ReadEveryWay("noise", testing::NoisePicture(1920, 1080, 3), kDialogueSelection);
}

TEST_F(AdversarialReading, CheckerboardsOfEveryPeriod) {
  for (int period = 1; period <= 20; ++period) {
    ReadEveryWay("checkerboard of period " + std::to_string(period), testing::CheckerboardPicture(320, 240, period), {10, 10, 309, 129});
  }
}

TEST_F(AdversarialReading, EveryColourOfAGradient) {
  ReadEveryWay("every colour", testing::EveryColourPicture(1920, 1080), kDialogueSelection);
}

TEST_F(AdversarialReading, DenseTextOfEveryGlyphOverAFullHdPicture) {
  ReadEveryWay("dense text", testing::DenseTextPicture(large_->exact->Font(), 1920, 1080), kDialogueSelection);
}

TEST_F(AdversarialReading, StripsOnePixelThin) {
  const Picture text = testing::DenseTextPicture(large_->exact->Font(), 1920, 1080);
  Picture column(1, 1080), row(1920, 1);
  for (int y = 0; y < 1080; ++y) column.Set(0, y, text.At(5, y));
  for (int x = 0; x < 1920; ++x) row.Set(x, 0, text.At(x, 5));
  ReadEveryWay("column 1 x 1080", column, {0, 100, 0, 900});
  ReadEveryWay("row 1920 x 1", row, {100, 0, 1800, 0});
  ReadEveryWay("noise column 1 x 4320", testing::NoisePicture(1, 4320, 4), {0, 0, 0, 4319});
  ReadEveryWay("noise row 7680 x 1", testing::NoisePicture(7680, 1, 5), {0, 0, 7679, 0});
}

TEST_F(AdversarialReading, EightKDesktopCapture) {
  if (bounded_reading::UnderAddressSanitizer()) GTEST_SKIP() << "too slow under AddressSanitizer; the normal build reads it";
  ReadEveryWay("8K capture", testing::DesktopCapture(large_->exact->Font(), 7680, 4320), {190, 290, 1300, 900});
}

// Glyphs whose last column holds only part of the picture's column leave the rest to the
// next glyph. Here every glyph does so and two glyphs start from each rest, so each shared
// column doubles the ways to read the line: a reading that kept one candidate per way
// needed 2^60 of them for this one line of 64 columns.
TEST(SharedColumns, ChainsOfSharedColumnsReadInBoundedMemory) {
  // Cells two rows high; in the comments a column is "full", "top" or "bottom".
  testing::NftrBuilder builder;
  builder.Cell(3, 2);
  builder.Glyph({"##.", "#.."});  // full, top: leaves the bottom of its last column
  builder.Glyph({".#.", "#.."});  // bottom, top: the same
  builder.Glyph({".##", "##."});  // bottom, full, top: the same, one column later
  builder.Glyph({".#.", "##."});  // bottom, full: ends the line
  builder.MapDirect(u'a', u'd', 0);
  auto font = DecodeNftr(builder.Build(), "shared.nftr");
  ASSERT_TRUE(font.ok()) << font.error();
  auto index = exact::ExactFontIndex::Build(std::move(font).value());
  ASSERT_TRUE(index.ok()) << index.error();
  const std::vector<exact::ColumnMask> fullColumns(64, 0b11);
  exact::WorkBudget budget(exact::BudgetLimits::ForArea(64 * 2));
  const exact::LineReading line = exact::ReadLine(index.value(), fullColumns, nullptr, budget);
  EXPECT_FALSE(budget.Spent());
  EXPECT_EQ(line.unexplainedInk, 0);
  EXPECT_EQ(line.explainedInk, 128);
}

}  // namespace
}  // namespace vireon
