#include "workbench/core/settings_menus.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/workbench/core/fake_workbench.h"

namespace vireon {
namespace {

// The five, four or ten entries a handler makes to leave one check mark on `index`.
std::vector<std::string> CheckOnly(const std::string& group, int first, int last, int index) {
  std::vector<std::string> effects;
  for (int item = first; item <= last; ++item) effects.push_back(group + " " + std::to_string(item) + " off");
  effects.push_back(group + " " + std::to_string(index) + " on");
  return effects;
}

std::vector<std::string> Join(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(SettingsMenusTest, HandlersCheckRunThenWriteTheValue) {
  struct Case {
    const char* name;
    std::function<void(SettingsMenus&)> choose;
    std::vector<std::string> effects;
    RecognitionSettings settings;
  };
  const Case cases[] = {
      {"Thickness &4", [](SettingsMenus& m) { m.mnuthc_Click(4); },
       Join({CheckOnly("thc", 1, 5, 4), {"run 12,34", "write Thickness=-4"}}), {-4, 0, 0}},
      {"Color Gap &Large", [](SettingsMenus& m) { m.mnucolgap_Click(3); },
       Join({CheckOnly("gap", 0, 3, 3), {"run 12,34", "write ColGap=1500000"}}), {-2, 1500000, 0}},
      {"Color Count 1&0", [](SettingsMenus& m) { m.mnuclrs_Click(9); },
       Join({CheckOnly("clrs", 0, 9, 9), {"run 12,34", "write Colors=9"}}), {-2, 0, 9}},
      {"the checked Thickness &2 again",
       [](SettingsMenus& m) {
         m.mnuthc_Click(2);
         m.mnuthc_Click(2);
       },
       Join({CheckOnly("thc", 1, 5, 2), {"run 12,34", "write Thickness=-2"}, CheckOnly("thc", 1, 5, 2),
             {"run 12,34", "write Thickness=-2"}}),
       {-2, 0, 0}},
      {"Reversed Color Check twice",
       [](SettingsMenus& m) {
         m.mnurev_Click();
         m.mnurev_Click();
       },
       {"rev on", "run 12,34", "write RevColChk=True", "rev off", "run 12,34", "write RevColChk=False"},
       {-2, 0, 0}},
      {"indices no item has",
       [](SettingsMenus& m) {
         m.mnuthc_Click(0);
         m.mnuthc_Click(6);
         m.mnucolgap_Click(-1);
         m.mnucolgap_Click(4);
         m.mnuclrs_Click(10);
       },
       {}, {-2, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReadingChoices fresh;
    fresh.lastCornerX = 12;
    fresh.lastCornerY = 34;
    testing::FakeWorkbench fake(fresh);
    SettingsMenus menus(fresh, fake, fake);

    c.choose(menus);

    EXPECT_EQ(fake.All(), c.effects);
    EXPECT_EQ(fresh.settings.thickness, c.settings.thickness);
    EXPECT_EQ(fresh.settings.colorGap, c.settings.colorGap);
    EXPECT_EQ(fresh.settings.colorCount, c.settings.colorCount);
  }
}

// Thickness and color gap take their value before the check marks move; color count
// after. Every run sees the new value.
TEST(SettingsMenusTest, ValueChangesBeforeOrAfterTheCheckMarksAsEachGroupDoes) {
  ReadingChoices session;
  testing::FakeWorkbench fake(session);
  SettingsMenus menus(session, fake, fake);

  menus.mnuthc_Click(4);
  menus.mnucolgap_Click(1);
  menus.mnuclrs_Click(7);

  for (const testing::Effect& effect : fake.effects) {
    SCOPED_TRACE(effect.what);
    if (effect.what.starts_with("thc")) {
      EXPECT_EQ(effect.settings.thickness, -4);
    }
    if (effect.what.starts_with("gap")) {
      EXPECT_EQ(effect.settings.colorGap, 500000);
    }
    if (effect.what.starts_with("clrs")) {
      EXPECT_EQ(effect.settings.colorCount, 0);
    }
  }
  const std::vector<std::string> runs = fake.Only({"run"});
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(fake.effects.back().what, "write Colors=7");
  EXPECT_EQ(fake.effects[fake.effects.size() - 2].settings.colorCount, 7) << "the run sees the new count";
}

}  // namespace
}  // namespace vireon
