#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>

#include "degrade_picture.h"
#include "exact_fixtures.h"
#include "exact_reader.h"
#include "exact_scale_estimate.h"
#include "render_text.h"
#include "tolerant_fixtures.h"

namespace vireon {
namespace {

using testing::Damage;
using testing::ScriptFont;

constexpr double kMostErrors = 0.01;

struct DamageCase {
  Damage damage;
  ScriptFont font;
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << testing::DamageName(c.damage) << "_" << testing::ScriptFontName(c.font); }

std::vector<DamageCase> DamageCases() {
  std::vector<DamageCase> cases;
  for (Damage damage : {Damage::Smooth1_5, Damage::Smooth2, Damage::Smooth2_5, Damage::Smooth3, Damage::SmoothToFit, Damage::Jpeg75, Damage::Jpeg90,
                        Damage::Nearest2Jpeg90, Damage::SmoothShadow}) {
    for (ScriptFont font : {ScriptFont::Latin, ScriptFont::Shaded, ScriptFont::Japanese}) cases.push_back({damage, font});
  }
  return cases;
}

const exact::ExactFontIndex& IndexFor(ScriptFont font) {
  static std::map<ScriptFont, exact::ExactFontIndex> indexes;
  auto found = indexes.find(font);
  if (found == indexes.end()) found = indexes.emplace(font, testing::IndexOf(testing::MakeScriptFont(font))).first;
  return found->second;
}

class DamagedScreens : public ::testing::TestWithParam<DamageCase> {};

// The figure that matters to a user: how much of the text comes back wrong.
TEST_P(DamagedScreens, ReadWithFewErrors) {
  if (!testing::HaveUnifont()) GTEST_SKIP() << "needs " << testing::kUnifontHex;
  const DamageCase& c = GetParam();
  const exact::ExactFontIndex& index = IndexFor(c.font);
  const auto screen = testing::MakeDamagedScreen(index.Font(), c.font, c.damage);
  ASSERT_GT(screen.picture.width, 0);
  const exact::PixelRect rect{0, 0, screen.picture.width - 1, screen.picture.height - 1};
  const exact::ExactReading reading = exact::ReadExact(index, screen.picture, rect);
  const double errors = testing::CharacterErrorRate(reading.text, screen.expected);
  RecordProperty("cer", std::to_string(errors));
  std::cout << "CER " << testing::DamageName(c.damage) << " " << testing::ScriptFontName(c.font) << " " << errors << " enlargement "
            << reading.enlargement << "\n";
  EXPECT_EQ(reading.path, exact::ReadingPath::Tolerant);
  EXPECT_LE(errors, kMostErrors) << std::string(reading.text.begin(), reading.text.end());
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedScreens, ::testing::ValuesIn(DamageCases()), [](const auto& test) {
  return testing::DamageName(test.param.damage) + "_" + testing::ScriptFontName(test.param.font);
});

}  // namespace
}  // namespace vireon
