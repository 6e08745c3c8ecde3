// Runs the installed form of the tool, a separate process, for what only a process shows:
// the exit status and the two output streams of main.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/tools/ocr_fixtures.h"

namespace {

using vireon::testing::ReadText;

struct Process {
  int status;
  std::string out;
  std::string err;
};

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

class OcrProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    vireon::testing::TestFont().WriteTo(dir_.File("font.nftr"));
    vireon::testing::WriteImage(vireon::testing::DrawText({"VIRE", "ON"}), vireon::testing::ImageEncoding::Bmp8,
                                dir_.File("shot.bmp"));
  }

  Process Execute(const std::vector<std::string>& arguments) {
    std::string command = Quoted(VIREON_OCR_PROGRAM);
    for (const std::string& argument : arguments) command += " " + Quoted(argument);
    command += " >" + Quoted(dir_.File("out")) + " 2>" + Quoted(dir_.File("err")) + " </dev/null";
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw)) << command;
    return {WEXITSTATUS(raw), ReadText(dir_.File("out")), ReadText(dir_.File("err"))};
  }

  vireon::testing::TempDir dir_;
};

TEST_F(OcrProcess, ReadsTheTextAndExitsWithZero) {
  const Process run = Execute({"--font", dir_.File("font.nftr"), dir_.File("shot.bmp")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "VIRE\nON\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(OcrProcess, JoinLinesWritesEachTextAsOneLine) {
  const Process plain = Execute({"--font", dir_.File("font.nftr"), "--join-lines", dir_.File("shot.bmp")});
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.out, "VIRE ON\n");
  const Process json =
      Execute({"--font", dir_.File("font.nftr"), "--join-lines", "--format", "json", dir_.File("shot.bmp")});
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find("\"text\":\"VIRE ON\""), std::string::npos) << json.out;
}

TEST_F(OcrProcess, ExitsWithOneWhenAnImageCannotBeRead) {
  const Process run = Execute({"--font", dir_.File("font.nftr"), dir_.File("gone.bmp"), dir_.File("shot.bmp")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "==> " + dir_.File("shot.bmp") + " <==\nVIRE\nON\n");
  EXPECT_NE(run.err.find("gone.bmp\": no such file"), std::string::npos) << run.err;
}

TEST_F(OcrProcess, ExitsWithOneForABrokenFont) {
  vireon::testing::WriteBytes(dir_.File("broken.nftr"), {'R', 'T', 'F', 'N', 0, 1, 2});
  const Process run = Execute({"--font", dir_.File("broken.nftr"), dir_.File("shot.bmp")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("Invalid NFTR file"), std::string::npos) << run.err;
}

TEST_F(OcrProcess, ExitsWithTwoForAUsageError) {
  const Process run = Execute({"--font", dir_.File("font.nftr"), "--color-gap", "huge", dir_.File("shot.bmp")});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("--color-gap"), std::string::npos);
  EXPECT_NE(run.err.find("Usage:"), std::string::npos);
}

}  // namespace
