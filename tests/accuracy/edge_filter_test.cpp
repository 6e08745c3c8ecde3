// Emulator filters that keep edges (hqx, xBR, Super2xSaI) enlarge flat text with so few
// in-between colours that the picture can pass for crisp; read as it stands it gives a few
// specks for the rare colour they happen to fit, or nothing. Such pictures read as the
// enlargements they are.
#include <gtest/gtest.h>

#include <string>

#include "recognition/exact/exact_reader.h"
#include "tests/support/accuracy/corpus_fonts.h"
#include "tests/support/accuracy/ffmpeg_pictures.h"
#include "tests/support/unifont_check.h"

namespace vireon {
namespace {

constexpr Color kBox = PackColor(40, 48, 120);
constexpr Color kInk = PackColor(248, 248, 248);

const testing::CorpusFont& Font() {
  static const testing::CorpusFont font = [] {
    auto made = testing::MakeCorpusFont(testing::CorpusFontKind::FullUnifont);
    return made.ok() ? std::move(made).value() : testing::CorpusFont{};
  }();
  return font;
}

struct Case {
  const char* name;
  const char* chain;
  std::u16string text;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class EdgeFilters : public ::testing::TestWithParam<Case> {};

TEST_P(EdgeFilters, ReadAsEnlargements) {
  ASSERT_TRUE(testing::UnifontInstalled());
  ASSERT_TRUE(Font().index);
  const Case& c = GetParam();
  Picture screen(200, 24, kBox);
  testing::TextStyle style;
  style.rule = Font().rule;
  style.shades = {0, kInk};
  testing::RenderText(screen, Font().index->Font(), c.text, 4, 4, style);
  const auto filtered = testing::FilterPicture(screen, c.chain);
  ASSERT_TRUE(filtered.ok()) << filtered.error();
  const Picture& picture = filtered.value();
  const exact::ExactReading reading = exact::ReadExact(*Font().index, picture, {0, 0, picture.width - 1, picture.height - 1});
  EXPECT_EQ(reading.text, c.text + u"\r\n");
}

INSTANTIATE_TEST_SUITE_P(Filters, EdgeFilters,
                         ::testing::Values(Case{"Hqx4", "hqx=n=4", u"Kto bude čítať"}, Case{"Xbr4", "xbr=n=4", u"Kto bude čítať"},
                                           Case{"Super2xSaI", "super2xsai", u"жт ох Мй риыб"}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace vireon
