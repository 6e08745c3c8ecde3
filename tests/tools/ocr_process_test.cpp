// Runs the installed form of the tool, a separate process, for what only a process shows:
// the exit status and the two output streams of main.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ocr_run.h"
#include "tests/tools/ocr_fixtures.h"

namespace {

using vireon::testing::OcrRun;
using vireon::testing::ReadText;

class OcrProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    vireon::testing::TestFont().WriteTo(dir_.File("font.nftr"));
    vireon::testing::WriteImage(vireon::testing::DrawText({"VIRE", "ON"}), vireon::testing::ImageEncoding::Bmp8,
                                dir_.File("shot.bmp"));
  }

  static OcrRun Execute(const std::vector<std::string>& arguments) {
    return vireon::testing::RunOcrProcess(VIREON_OCR_PROGRAM, arguments);
  }

  vireon::testing::TempDir dir_;
};

TEST_F(OcrProcess, ReadsTheTextAndExitsWithZero) {
  const OcrRun run = Execute({"--font", dir_.File("font.nftr"), dir_.File("shot.bmp")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "VIRE\nON\n");
  EXPECT_EQ(run.err, "");
}

TEST_F(OcrProcess, JoinLinesWritesEachTextAsOneLine) {
  const OcrRun plain = Execute({"--font", dir_.File("font.nftr"), "--join-lines", dir_.File("shot.bmp")});
  EXPECT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(plain.out, "VIRE ON\n");
  const OcrRun json =
      Execute({"--font", dir_.File("font.nftr"), "--join-lines", "--format", "json", dir_.File("shot.bmp")});
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find(R"("text":"VIRE ON\r\n")"), std::string::npos) << json.out;
}

TEST_F(OcrProcess, ExitsWithOneWhenAnImageCannotBeRead) {
  const OcrRun run = Execute({"--font", dir_.File("font.nftr"), dir_.File("gone.bmp"), dir_.File("shot.bmp")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "==> " + dir_.File("shot.bmp") + " <==\nVIRE\nON\n");
  EXPECT_NE(run.err.find("gone.bmp\": no such file"), std::string::npos) << run.err;
}

TEST_F(OcrProcess, ExitsWithOneForABrokenFont) {
  vireon::testing::WriteBytes(dir_.File("broken.nftr"), {'R', 'T', 'F', 'N', 0, 1, 2});
  const OcrRun run = Execute({"--font", dir_.File("broken.nftr"), dir_.File("shot.bmp")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("Invalid NFTR file"), std::string::npos) << run.err;
}

TEST_F(OcrProcess, ExitsWithTwoForAUsageError) {
  const OcrRun run = Execute({"--font", dir_.File("font.nftr"), "--color-gap", "huge", dir_.File("shot.bmp")});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("--color-gap"), std::string::npos);
  EXPECT_NE(run.err.find("Usage:"), std::string::npos);
}

// The progress bar needs a batch of more than a few pictures.
class OcrProgress : public OcrProcess {
 protected:
  void SetUp() override {
    OcrProcess::SetUp();
    std::filesystem::create_directory(dir_.File("shots"));
    for (int i = 1; i <= 6; ++i) {
      vireon::testing::WriteImage(vireon::testing::DrawText({"VI"}), vireon::testing::ImageEncoding::Bmp8,
                                  dir_.File("shots/shot" + std::to_string(i) + ".bmp"));
    }
  }

  // Standard error on a pseudo-terminal, standard output to the file "out"; returns what
  // the terminal showed.
  std::string ExecuteOnTerminal(const std::vector<std::string>& arguments, int& status) {
    const OcrRun run = vireon::testing::RunOcrOnTerminal(VIREON_OCR_PROGRAM, arguments, dir_.File("out"));
    status = run.status;
    return run.err;
  }
};

TEST_F(OcrProgress, ShowsABarOnATerminalAndTakesItAwayAtTheEnd) {
  int status = -1;
  const std::string shown = ExecuteOnTerminal({"--font", dir_.File("font.nftr"), dir_.File("shots")}, status);
  EXPECT_EQ(status, 0) << shown;
  EXPECT_NE(shown.find("6/6 pictures"), std::string::npos) << shown;
  EXPECT_NE(shown.find("/s"), std::string::npos) << shown;
  EXPECT_NE(shown.find(" left"), std::string::npos) << shown;
  const std::string erase = "\r\033[K";
  ASSERT_GE(shown.size(), erase.size());
  EXPECT_EQ(shown.substr(shown.size() - erase.size()), erase);
  // Standard output holds the readings alone.
  EXPECT_EQ(ReadText(dir_.File("out")).find("pictures"), std::string::npos);
}

TEST_F(OcrProgress, ShowsNothingExtraWhenStandardErrorIsNoTerminal) {
  const OcrRun run = Execute({"--font", dir_.File("font.nftr"), dir_.File("shots")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
}

TEST_F(OcrProgress, MessagesOnATerminalStandOnTheirOwnLine) {
  vireon::testing::WriteBytes(dir_.File("shots/shot3.bmp"), {'B', 'M'});
  int status = -1;
  const std::string shown = ExecuteOnTerminal({"--font", dir_.File("font.nftr"), dir_.File("shots")}, status);
  EXPECT_EQ(status, 1) << shown;
  // The bar is erased before the message, so the message starts its line.
  EXPECT_NE(shown.find("\r\033[Kvireon-ocr: cannot read image"), std::string::npos) << shown;
}

}  // namespace
