// A settings write that dies half-way must leave the old file whole. The write runs in a
// child process whose file size limit is far below the new text, so the kernel kills it
// (SIGXFSZ) in the middle of writing, as a crash or a power cut would stop it.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "workbench/core/ini_file.h"
#include "tests/support/nftr_builder.h"

namespace vireon {
namespace {

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SettingsCrash, WriteKilledHalfWayLeavesTheOldFileWhole) {
  testing::TempDir folder;
  IniFile settings(folder.path());
  ASSERT_TRUE(settings.WriteIni("General", "NFTR", "/fonts/menu.nftr"));
  ASSERT_TRUE(settings.WriteIni("General", "Thickness", "-3"));
  const std::string before = FileText(settings.Path());
  const std::string longPath = "/fonts/" + std::string(4000, 'x') + ".nftr";

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    const rlimit smallFiles{256, 256};
    ::setrlimit(RLIMIT_FSIZE, &smallFiles);
    settings.WriteIni("General", "NFTR", longPath);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the write was not stopped half-way";

  EXPECT_EQ(FileText(settings.Path()), before);
  EXPECT_EQ(settings.ReadIni("General", "NFTR"), "/fonts/menu.nftr");
  EXPECT_EQ(settings.ReadIni("General", "Thickness"), "-3");

  // The half-written temporary file left by the dead process is not in the way.
  EXPECT_TRUE(settings.WriteIni("General", "NFTR", longPath));
  EXPECT_EQ(settings.ReadIni("General", "NFTR"), longPath);
  EXPECT_EQ(settings.ReadIni("General", "Thickness"), "-3");
}

}  // namespace
}  // namespace vireon
