#include "workbench/core/ini_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/nftr_builder.h"

namespace vireon {
namespace {

namespace fs = std::filesystem;

class IniFileTest : public ::testing::Test {
 protected:
  fs::path Folder() const { return folder_.path(); }
  fs::path FilePath() const { return Folder() / "Vireon.ini"; }

  void WriteFileText(const std::string& text) const {
    std::ofstream out(FilePath(), std::ios::binary | std::ios::trunc);
    out << text;
  }
  std::string FileText() const {
    std::ifstream in(FilePath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Folder())) names.push_back(entry.path().filename().string());
    return names;
  }

  testing::TempDir folder_;
  IniFile ini_{folder_.path()};
};

TEST_F(IniFileTest, ReadsEmptyTextWhenNothingIsStored) {
  struct Case {
    const char* name;
    std::optional<std::string> file;
  };
  const Case cases[] = {
      {"no file", std::nullopt},
      {"empty file", ""},
      {"key only in another section", "[Other]\nThickness=-3\n"},
      {"section without the key", "[General]\nColors=2\n"},
      {"key with an empty value", "[General]\nThickness=\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(FilePath());
    if (c.file) WriteFileText(*c.file);
    EXPECT_EQ(ini_.ReadIni("General", "Thickness"), "");
  }
}

TEST_F(IniFileTest, FirstWriteCreatesTheFileInTheUsualLayout) {
  EXPECT_TRUE(ini_.WriteIni("General", "Thickness", "-4"));
  EXPECT_TRUE(ini_.WriteIni("General", "RevColChk", "True"));
  EXPECT_EQ(FileText(), "[General]\nThickness=-4\nRevColChk=True\n");
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Vireon.ini"}) << "no temporary file may stay behind";
}

TEST_F(IniFileTest, WriteReplacesTheValueInPlaceAndKeepsEverythingElse) {
  WriteFileText(
      "; settings of the workbench\n"
      "[Other]\n"
      "Colors=7\n"
      "[General]\n"
      "; the last font\n"
      "NFTR=/fonts/a.nftr\n"
      "Thickness = -3\n"
      "a line without equals\n"
      "Colors=2\n"
      "; written by hand\n");

  ASSERT_TRUE(ini_.WriteIni("General", "thickness", "-4"));  // names ignore case

  const std::string text = FileText();
  for (const char* kept : {"; settings of the workbench\n", "; the last font\n", "a line without equals\n"}) {
    EXPECT_NE(text.find(kept), std::string::npos) << kept;
  }
  EXPECT_TRUE(text.ends_with("; written by hand\n")) << text;
  EXPECT_EQ(text.find("-3"), std::string::npos) << text;
  const std::size_t font = text.find("NFTR=/fonts/a.nftr");
  const std::size_t thickness = text.find("Thickness=-4");
  const std::size_t colors = text.find("Colors=2");
  EXPECT_TRUE(font < thickness && thickness < colors) << text;
  EXPECT_EQ(ini_.ReadIni("General", "Thickness"), "-4");
  EXPECT_EQ(ini_.ReadIni("Other", "Colors"), "7");
  EXPECT_EQ(ini_.ReadIni("General", "NFTR"), "/fonts/a.nftr");
  EXPECT_EQ(ini_.ReadIni("General", "a line without equals"), "");
}

// Comments the file ends with, or that are all it holds, come through any number of
// rewrites exactly once.
TEST_F(IniFileTest, CommentsSurviveRewritesOnce) {
  struct Case {
    const char* file;
    std::vector<std::string> comments;
  };
  const Case cases[] = {
      {"; only a comment\n", {"; only a comment"}},
      {"; a\n# b\n\n; c\n", {"; a", "# b", "; c"}},
      {"[General]\r\nColors=2\r\n; tail\r\n", {"; tail"}},
      // Lines ended by a lone carriage return, as old Mac files have them.
      {"[General]\rColGap=0\n#\rKey=1", {"#"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteFileText(c.file);
    ASSERT_TRUE(ini_.WriteIni("General", "Thickness", "-4"));
    ASSERT_TRUE(ini_.WriteIni("General", "Colors", "5"));
    const std::string text = FileText();
    for (const std::string& comment : c.comments) {
      const std::size_t first = text.find(comment);
      EXPECT_NE(first, std::string::npos) << text;
      EXPECT_EQ(text.find(comment, first + 1), std::string::npos) << text;
    }
    EXPECT_EQ(ini_.ReadIni("General", "Thickness"), "-4");
    EXPECT_EQ(ini_.ReadIni("General", "Colors"), "5");
  }
}

TEST_F(IniFileTest, ValuesReadBackWholeAndByteForByte) {
  const std::string longPath = "/home/user/" + std::string(300, 'd') + "/font.nftr";
  const std::string values[] = {
      std::string(254, 'a'),
      std::string(255, 'b'),
      longPath,
      std::string(5000, 'c'),
      "/home/\xC3\xBC/Schrift.nftr",  // UTF-8
      "caf\xE9.nftr",                 // a byte that is not UTF-8
      "a=b;c#d[e]",
      "",
  };
  for (const std::string& value : values) {
    SCOPED_TRACE(value.substr(0, 40));
    ASSERT_TRUE(ini_.WriteIni("General", "NFTR", value));
    EXPECT_EQ(ini_.ReadIni("General", "NFTR"), value);
  }
}

TEST_F(IniFileTest, RefusesNamesAndValuesThatWouldBreakTheLineLayout) {
  struct Case {
    const char* name;
    std::string section;
    std::string key;
    std::string value;
  };
  const Case cases[] = {
      {"line feed in value", "General", "NFTR", "/a.nftr\nThickness=-5"},
      {"carriage return in value", "General", "NFTR", "/a.nftr\r"},
      {"zero byte in value", "General", "NFTR", std::string("/a\0b", 4)},
      {"equals sign in key", "General", "Thick=ness", "-1"},
      {"bracket in section", "Gen]eral", "Thickness", "-1"},
      {"empty key", "General", "", "-1"},
      {"empty section", "", "Thickness", "-1"},
  };
  const std::string before = "[General]\nThickness=-2\n";
  WriteFileText(before);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ini_.WriteIni(c.section, c.key, c.value));
    EXPECT_EQ(FileText(), before);
  }
}

TEST_F(IniFileTest, FailedWritesAreQuietAndChangeNothing) {
  IniFile missingFolder(Folder() / "missing");
  EXPECT_FALSE(missingFolder.WriteIni("General", "Thickness", "-1"));
  EXPECT_FALSE(fs::exists(Folder() / "missing"));
  EXPECT_EQ(missingFolder.ReadIni("General", "Thickness"), "");

  fs::create_directory(FilePath());
  EXPECT_FALSE(ini_.WriteIni("General", "Thickness", "-1"));
  EXPECT_TRUE(fs::is_directory(FilePath()));
  EXPECT_EQ(ini_.ReadIni("General", "Thickness"), "");
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Vireon.ini"});
}

TEST_F(IniFileTest, ReadOnlyFolderKeepsTheOldFile) {
  const std::string before = "[General]\nThickness=-2\n";
  WriteFileText(before);
  fs::permissions(Folder(), fs::perms::owner_read | fs::perms::owner_exec);
  if (::access(Folder().c_str(), W_OK) == 0) {
    fs::permissions(Folder(), fs::perms::owner_all);
    GTEST_SKIP() << "this user may write into read-only folders";
  }
  EXPECT_FALSE(ini_.WriteIni("General", "Thickness", "-5"));
  fs::permissions(Folder(), fs::perms::owner_all);
  EXPECT_EQ(FileText(), before);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Vireon.ini"});
}

TEST_F(IniFileTest, UnreadableFileIsNotOverwritten) {
  const std::string before = "[General]\nNFTR=/fonts/a.nftr\n";
  WriteFileText(before);
  fs::permissions(FilePath(), fs::perms::owner_write);
  if (::access(FilePath().c_str(), R_OK) == 0) {
    fs::permissions(FilePath(), fs::perms::owner_read | fs::perms::owner_write);
    GTEST_SKIP() << "this user may read unreadable files";
  }
  EXPECT_EQ(ini_.ReadIni("General", "NFTR"), "");
  EXPECT_FALSE(ini_.WriteIni("General", "Thickness", "-5"));
  fs::permissions(FilePath(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(FileText(), before);
}

// Renaming a new file over a read-only one would work, since only the folder needs to be
// writable; the write must fail as for any other file it may not change. No write bit at
// all holds for root too.
TEST_F(IniFileTest, ReadOnlyFileIsNotReplaced) {
  const std::string before = "[General]\nThickness=-2\n";
  WriteFileText(before);
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(FilePath(), readOnly);
  EXPECT_FALSE(ini_.WriteIni("General", "Thickness", "-5"));
  EXPECT_EQ(fs::status(FilePath()).permissions(), readOnly);
  fs::permissions(FilePath(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(FileText(), before);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Vireon.ini"});
}

// The per-user file of an installed copy: missing at first, read from the old file
// beside the executable until the first write, which starts from the old text.
TEST_F(IniFileTest, FallbackIsReadUntilTheFirstWriteCreatesTheFileAndItsFolders) {
  WriteFileText("; old settings\n[General]\nNFTR=/fonts/a.nftr\nColors=2\n");
  const fs::path perUser = Folder() / "config" / "vireon" / "Vireon.ini";
  IniFile settings(SettingsLocation{perUser, FilePath(), true});

  EXPECT_EQ(settings.ReadIni("General", "Colors"), "2");
  ASSERT_TRUE(settings.WriteIni("General", "Colors", "5"));
  EXPECT_EQ(fs::status(perUser.parent_path()).permissions(), fs::perms::owner_all);
  EXPECT_EQ(settings.ReadIni("General", "NFTR"), "/fonts/a.nftr");
  EXPECT_EQ(settings.ReadIni("General", "Colors"), "5");
  EXPECT_EQ(ini_.ReadIni("General", "Colors"), "2") << "the old file is never written";

  // From now on the per-user file alone counts.
  WriteFileText("[General]\nThickness=-4\n");
  EXPECT_EQ(settings.ReadIni("General", "Thickness"), "");
}

TEST_F(IniFileTest, FolderThatCannotBeMadeFailsTheWriteQuietly) {
  WriteFileText("[General]\nColors=2\n");
  IniFile settings(SettingsLocation{FilePath() / "vireon" / "Vireon.ini", {}, true});
  EXPECT_FALSE(settings.WriteIni("General", "Colors", "5"));
  EXPECT_EQ(FileText(), "[General]\nColors=2\n");
}

TEST_F(IniFileTest, SymbolicLinkStaysALinkToTheUpdatedFile) {
  const fs::path elsewhere = Folder() / "kept" / "settings.ini";
  fs::create_directory(elsewhere.parent_path());
  std::ofstream(elsewhere) << "[General]\nColors=3\n";
  fs::create_symlink(elsewhere, FilePath());

  ASSERT_TRUE(ini_.WriteIni("General", "Thickness", "-1"));

  EXPECT_TRUE(fs::is_symlink(FilePath()));
  EXPECT_EQ(ini_.ReadIni("General", "Thickness"), "-1");
  EXPECT_EQ(ini_.ReadIni("General", "Colors"), "3");
}

TEST_F(IniFileTest, RewriteKeepsThePermissionsOfTheFile) {
  WriteFileText("[General]\nColors=3\n");
  fs::permissions(FilePath(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(ini_.WriteIni("General", "Colors", "4"));
  EXPECT_EQ(fs::status(FilePath()).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
}  // namespace vireon
