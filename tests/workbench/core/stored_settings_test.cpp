#include "workbench/core/stored_settings.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/workbench/core/fake_workbench.h"
#include "workbench/core/settings_menus.h"

namespace vireon {
namespace {

enum class Key { Thickness, ColorGap, ColorCount };

struct ConversionCase {
  Key key;
  const char* text;
  std::optional<int> index;  // nullopt: the key is ignored
};

std::optional<int> Convert(Key key, std::string_view text) {
  switch (key) {
    case Key::Thickness: return ThicknessIndexFromText(text);
    case Key::ColorGap: return ColorGapIndexFromText(text);
    case Key::ColorCount: return ColorCountIndexFromText(text);
  }
  return std::nullopt;
}

constexpr std::optional<int> kIgnored = std::nullopt;

const ConversionCase kConversionCases[] = {
    // Thickness: 16-bit, the absolute value picks "&1".."&5".
    {Key::Thickness, "-3", 3},
    {Key::Thickness, "3", 3},
    {Key::Thickness, "-5", 5},
    {Key::Thickness, " -2\t", 2},
    {Key::Thickness, "+4", 4},
    {Key::Thickness, "4.", 4},
    {Key::Thickness, "2.5", 2},
    {Key::Thickness, "3.5", 4},
    {Key::Thickness, "-2.5", 2},
    {Key::Thickness, "1.4999", 1},
    {Key::Thickness, "2.50000000000000000001", 3},
    {Key::Thickness, "0", kIgnored},
    {Key::Thickness, "0.5", kIgnored},
    {Key::Thickness, "6", kIgnored},
    {Key::Thickness, "7", kIgnored},
    {Key::Thickness, "-32768", kIgnored},
    {Key::Thickness, "32768", kIgnored},
    {Key::Thickness, "99999", kIgnored},
    {Key::Thickness, "99999999999999999999999", kIgnored},
    {Key::Thickness, "", kIgnored},
    {Key::Thickness, "   ", kIgnored},
    {Key::Thickness, "abc", kIgnored},
    {Key::Thickness, "3abc", kIgnored},
    {Key::Thickness, "- 3", kIgnored},
    {Key::Thickness, "1e0", kIgnored},
    {Key::Thickness, "0x3", kIgnored},
    {Key::Thickness, "1.2.3", kIgnored},
    {Key::Thickness, "-", kIgnored},
    {Key::Thickness, ".", kIgnored},
    // ColGap: 32-bit, then the quotient by 500000 rounded half to even.
    {Key::ColorGap, "0", 0},
    {Key::ColorGap, "500000", 1},
    {Key::ColorGap, "1000000", 2},
    {Key::ColorGap, "1500000", 3},
    {Key::ColorGap, "750000", 2},
    {Key::ColorGap, "1250000", 2},
    {Key::ColorGap, "250000", 0},
    {Key::ColorGap, "250001", 1},
    {Key::ColorGap, "1749999", 3},
    {Key::ColorGap, "-250000", 0},
    {Key::ColorGap, "1000000.5", 2},
    {Key::ColorGap, "1750000", kIgnored},
    {Key::ColorGap, "2000000", kIgnored},
    {Key::ColorGap, "-250001", kIgnored},
    {Key::ColorGap, "-750000", kIgnored},
    {Key::ColorGap, "2147483647", kIgnored},
    {Key::ColorGap, "2147483648", kIgnored},
    {Key::ColorGap, "abc", kIgnored},
    // Colors: 16-bit, "&1".."1&0" are 0..9.
    {Key::ColorCount, "0", 0},
    {Key::ColorCount, "9", 9},
    {Key::ColorCount, " 4 ", 4},
    {Key::ColorCount, "8.5", 8},
    {Key::ColorCount, "9.5", kIgnored},
    {Key::ColorCount, "10", kIgnored},
    {Key::ColorCount, "-1", kIgnored},
    {Key::ColorCount, "99999", kIgnored},
};

TEST(StoredSettingsTest, TextsBecomeMenuIndicesOrAreIgnored) {
  for (const ConversionCase& c : kConversionCases) {
    SCOPED_TRACE(std::string("key ") + std::to_string(static_cast<int>(c.key)) + ", text \"" + c.text + "\"");
    EXPECT_EQ(Convert(c.key, c.text), c.index);
  }
}

TEST(StoredSettingsTest, ReversedCheckTakesOnlyTrueAndFalse) {
  const std::pair<const char*, std::optional<bool>> cases[] = {
      {"True", true}, {"False", false}, {"", std::nullopt}, {"true", std::nullopt},
      {"1", std::nullopt}, {"Yes", std::nullopt},
  };
  for (const auto& [text, checked] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ReversedCheckFromText(text), checked);
  }
}

class ApplyStoredSettingsTest : public ::testing::Test {
 protected:
  void Store(const std::string& key, const std::string& value) { fake_.stored["General/" + key] = value; }

  ReadingChoices session_;
  testing::FakeWorkbench fake_{session_};
  SettingsMenus menus_{session_, fake_, fake_};
};

TEST_F(ApplyStoredSettingsTest, HandlersRunInOrderAndRewriteTheKeysThenTheCheckMarkIsSet) {
  Store("Thickness", "3");
  Store("ColGap", "750000");
  Store("Colors", "9");
  Store("RevColChk", "True");

  ApplyStoredSettings(menus_);

  EXPECT_EQ(fake_.Only({"run", "write", "rev"}),
            (std::vector<std::string>{"run 0,0", "write Thickness=-3", "run 0,0", "write ColGap=1000000", "run 0,0",
                                      "write Colors=9", "rev on"}));
  for (const testing::Effect& effect : fake_.effects) {
    if (effect.what.starts_with("run")) {
      EXPECT_FALSE(effect.reversed) << "runs come before the check mark";
    }
  }
  EXPECT_EQ(session_.settings.thickness, -3);
  EXPECT_EQ(session_.settings.colorGap, 1000000);
  EXPECT_EQ(session_.settings.colorCount, 9);
  EXPECT_TRUE(fake_.IsReversedChecked());
}

TEST_F(ApplyStoredSettingsTest, MissingOrUnusableValuesChangeAndWriteNothing) {
  Store("Thickness", "9");
  Store("ColGap", "abc");
  Store("Colors", "");
  Store("RevColChk", "maybe");

  ApplyStoredSettings(menus_);

  EXPECT_TRUE(fake_.effects.empty());
  EXPECT_EQ(session_.settings.thickness, -2);
  EXPECT_EQ(session_.settings.colorGap, 0);
  EXPECT_EQ(session_.settings.colorCount, 0);
  EXPECT_FALSE(fake_.IsReversedChecked());
}

}  // namespace
}  // namespace vireon
