#include "workbench/core/recent_files.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace vireon {
namespace {

class MapStore final : public SettingsStore {
 public:
  std::map<std::string, std::string> keys;
  int writes = 0;
  std::string ReadIni(std::string_view section, std::string_view key) const override {
    const auto found = keys.find(std::string(section) + "/" + std::string(key));
    return found == keys.end() ? std::string() : found->second;
  }
  bool WriteIni(std::string_view section, std::string_view key, std::string_view value) override {
    ++writes;
    keys[std::string(section) + "/" + std::string(key)] = std::string(value);
    return true;
  }
};

using Paths = std::vector<std::string>;

TEST(RecentFilesTest, MostRecentFirstWithoutRepeatsAndAtMostEight) {
  MapStore store;
  RecentFiles fonts(store, RecentKind::Font);
  for (int i = 1; i <= 10; ++i) fonts.Add("/f" + std::to_string(i) + ".nftr");
  fonts.Add("/f5.nftr");
  EXPECT_EQ(fonts.Paths(), (Paths{"/f5.nftr", "/f10.nftr", "/f9.nftr", "/f8.nftr", "/f7.nftr", "/f6.nftr", "/f4.nftr",
                                  "/f3.nftr"}));
  EXPECT_EQ(store.keys["Recent/Font1"], "/f5.nftr");
  // Each kind keeps its own keys.
  EXPECT_TRUE(RecentFiles(store, RecentKind::Picture).Paths().empty());
}

TEST(RecentFilesTest, RemovedPathsLeaveNoHole) {
  MapStore store;
  RecentFiles pictures(store, RecentKind::Picture);
  for (const char* path : {"/a.png", "/b.png", "/c.png"}) pictures.Add(path);
  pictures.Remove("/b.png");
  EXPECT_EQ(pictures.Paths(), (Paths{"/c.png", "/a.png"}));
  EXPECT_EQ(store.keys["Recent/Picture3"], "");
  const int writesBefore = store.writes;
  pictures.Remove("/never.png");
  pictures.Add("");
  EXPECT_EQ(store.writes, writesBefore);
}

TEST(RecentFilesTest, HandEditedHolesAndRepeatsAreSkipped) {
  MapStore store;
  store.keys = {{"Recent/Font1", "/a.nftr"}, {"Recent/Font3", "/b.nftr"}, {"Recent/Font4", "/a.nftr"}};
  EXPECT_EQ(RecentFiles(store, RecentKind::Font).Paths(), (Paths{"/a.nftr", "/b.nftr"}));
}

}  // namespace
}  // namespace vireon
