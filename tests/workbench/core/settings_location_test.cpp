#include "workbench/core/settings_location.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/nftr_builder.h"
#include "workbench/core/ini_file.h"

namespace vireon {
namespace {

namespace fs = std::filesystem;

// A file system described by what is writable, present and readable.
struct FakeFileSystem {
  std::set<fs::path> writableFolders;
  std::set<fs::path> existingFiles;
  std::set<fs::path> readableFiles;

  SettingsFileSystem Probe() const {
    return {
        [this](const fs::path& folder) { return writableFolders.contains(folder); },
        [this](const fs::path& file) { return existingFiles.contains(file); },
        [this](const fs::path& file) { return readableFiles.contains(file); },
    };
  }
};

TEST(SettingsLocationTest, ChoosesTheFileForTheFolderAndTheEnvironment) {
  const fs::path exe = "/opt/vireon/bin";
  const fs::path besideExe = "/opt/vireon/bin/Vireon.ini";
  struct Case {
    const char* name;
    bool exeFolderWritable;
    const char* xdgConfigHome;
    const char* home;
    std::set<fs::path> existing;  // also readable unless listed in `unreadable`
    std::set<fs::path> unreadable;
    SettingsLocation expected;
  };
  const Case cases[] = {
      {"writable folder keeps the file beside the executable", true, "/cfg", "/home/u", {}, {}, {besideExe, {}, false}},
      {"a read-only file beside a writable executable stays in use", true, "/cfg", "/home/u", {besideExe}, {besideExe},
       {besideExe, {}, false}},
      {"installed copy uses XDG_CONFIG_HOME", false, "/cfg", "/home/u", {}, {}, {"/cfg/vireon/Vireon.ini", {}, true}},
      {"a trailing slash changes nothing", false, "/cfg/", "/home/u", {}, {}, {"/cfg/vireon/Vireon.ini", {}, true}},
      {"unset XDG_CONFIG_HOME means ~/.config", false, "", "/home/u", {}, {},
       {"/home/u/.config/vireon/Vireon.ini", {}, true}},
      {"a relative XDG_CONFIG_HOME is ignored", false, "cfg", "/home/u", {}, {},
       {"/home/u/.config/vireon/Vireon.ini", {}, true}},
      {"no usable folder at all: beside the executable", false, "cfg", "", {}, {}, {besideExe, {}, false}},
      {"a relative HOME is no home either", false, "", "home/u", {}, {}, {besideExe, {}, false}},
      {"the old file is read until the per-user one exists", false, "/cfg", "/home/u", {besideExe}, {},
       {"/cfg/vireon/Vireon.ini", besideExe, true}},
      {"an existing per-user file wins over the old one", false, "/cfg", "/home/u",
       {besideExe, "/cfg/vireon/Vireon.ini"}, {}, {"/cfg/vireon/Vireon.ini", {}, true}},
      {"an unreadable old file is no fallback", false, "/cfg", "/home/u", {besideExe}, {besideExe},
       {"/cfg/vireon/Vireon.ini", {}, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeFileSystem fake;
    if (c.exeFolderWritable) fake.writableFolders.insert(exe);
    fake.existingFiles = c.existing;
    for (const fs::path& file : c.existing) {
      if (!c.unreadable.contains(file)) fake.readableFiles.insert(file);
    }
    const SettingsLocation location = ChooseSettingsLocation(exe, c.xdgConfigHome, c.home, fake.Probe());
    EXPECT_EQ(location.file, c.expected.file);
    EXPECT_EQ(location.fallback, c.expected.fallback);
    EXPECT_EQ(location.createFolder, c.expected.createFolder);
  }
}

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An installed copy: the executable's folder may not be written, an older Vireon.ini
// lies beside it. Needs an ordinary user (see tests/run_unprivileged.sh).
TEST(SettingsLocationTest, UnwritableExecutableFolderMovesTheSettingsToTheUserFolder) {
  testing::TempDir scratch;
  const fs::path exe = fs::path(scratch.path()) / "bin";
  const fs::path configHome = fs::path(scratch.path()) / "config";
  fs::create_directory(exe);
  const std::string old = "[General]\nNFTR=/fonts/a.nftr\n";
  std::ofstream(exe / "Vireon.ini") << old;
  fs::permissions(exe, fs::perms::owner_read | fs::perms::owner_exec);
  if (::access(exe.c_str(), W_OK) == 0) {
    fs::permissions(exe, fs::perms::owner_all);
    GTEST_SKIP() << "this user may write into read-only folders";
  }

  const SettingsLocation location = ChooseSettingsLocation(exe, configHome.string(), "/nonexistent");
  IniFile settings(location);
  EXPECT_EQ(settings.ReadIni("General", "NFTR"), "/fonts/a.nftr") << "the old file is read until the new one exists";
  const bool written = settings.WriteIni("General", "Colors", "3");
  fs::permissions(exe, fs::perms::owner_all);

  ASSERT_TRUE(written);
  EXPECT_EQ(settings.Path(), configHome / "vireon" / "Vireon.ini");
  EXPECT_EQ(FileText(configHome / "vireon" / "Vireon.ini"), "[General]\nNFTR=/fonts/a.nftr\nColors=3\n");
  EXPECT_EQ(FileText(exe / "Vireon.ini"), old);
  EXPECT_EQ(fs::status(configHome / "vireon").permissions(), fs::perms::owner_all);
}

}  // namespace
}  // namespace vireon
