// vireon-ocr loads its recordings and watch modules only on need: a copy of the program
// without them still reads pictures, and says which file it looked for, with exit status
// 1, when a run needs a module that is missing or from another build.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/ocr_run.h"
#include "tests/tools/ocr_fixtures.h"

namespace {

namespace fs = std::filesystem;
using vireon::testing::OcrRun;

class OcrModules : public ::testing::Test {
 protected:
  void SetUp() override {
    vireon::testing::TestFont().WriteTo(dir_.File("font.nftr"));
    vireon::testing::WriteImage(vireon::testing::DrawText({"VIRE", "ON"}), vireon::testing::ImageEncoding::Bmp8,
                                dir_.File("shot.bmp"));
    std::ofstream(dir_.File("clip.mkv"), std::ios::binary) << "neither a picture nor a recording";
    // The program alone in a bin/ folder, as a copy made without its modules would be.
    fs::create_directories(bin_);
    fs::copy_file(VIREON_OCR_PROGRAM, program_);
  }

  OcrRun Execute(const std::vector<std::string>& arguments) const {
    return vireon::testing::RunOcrProcess(program_.string(), arguments);
  }

  vireon::testing::TempDir dir_;
  fs::path bin_ = fs::path(dir_.path()) / "bin";
  fs::path program_ = bin_ / "vireon-ocr";
};

TEST_F(OcrModules, PicturesAreReadWithoutEitherModule) {
  const OcrRun run = Execute({"--font", dir_.File("font.nftr"), dir_.File("shot.bmp")});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "VIRE\nON\n");
  EXPECT_EQ(run.err, "");
  // A path that names no file cannot be a recording: the picture reader says what is wrong.
  const OcrRun missing = Execute({"--font", dir_.File("font.nftr"), dir_.File("gone.png")});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("cannot read image \"" + dir_.File("gone.png") + "\""), std::string::npos) << missing.err;
  EXPECT_EQ(missing.err.find("module"), std::string::npos) << missing.err;
}

TEST_F(OcrModules, AMissingModuleIsNamedWhereItWasLookedFor) {
  struct Case {
    std::vector<std::string> arguments;
    std::string module;
  };
  const std::vector<Case> cases = {
      {{"--font", dir_.File("font.nftr"), dir_.File("clip.mkv")}, "vireon-recordings.so"},
      {{"--font", dir_.File("font.nftr"), "--watch", "0,0,10,10"}, "vireon-watch.so"},
      {{"--font", dir_.File("font.nftr"), "--watch", "0,0,10,10", "--websocket", "8765", "--allow-origin", "null"},
       "vireon-watch.so"},
  };
  const std::string installed = (fs::path(dir_.path()) / "lib" / "vireon").string();
  for (const Case& c : cases) {
    const OcrRun run = Execute(c.arguments);
    EXPECT_NE(run.status, 0) << c.module;
    EXPECT_NE(run.status, -1) << c.module << ": " << run.err;
    EXPECT_NE(run.err.find("module is missing"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("\"" + (bin_ / c.module).string() + "\""), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("\"" + installed + "/" + c.module + "\""), std::string::npos) << run.err;
  }
  // A run over files and a watch both end with 1, as any input the program cannot read.
  EXPECT_EQ(Execute(cases[0].arguments).status, 1);
  EXPECT_EQ(Execute(cases[1].arguments).status, 1);
}

TEST_F(OcrModules, TheInstalledFolderIsLookedInAndAModuleOfAnotherBuildIsRefused) {
  const fs::path installed = fs::path(dir_.path()) / "lib" / "vireon";
  fs::create_directories(installed);
  fs::copy_file(VIREON_STALE_RECORDINGS_MODULE, installed / "vireon-recordings.so");
  const OcrRun run = Execute({"--font", dir_.File("font.nftr"), dir_.File("clip.mkv")});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("\"" + (installed / "vireon-recordings.so").string() + "\" is version 0"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("from another build"), std::string::npos) << run.err;
}

TEST_F(OcrModules, TheProgramFindsTheModulesOfItsBuild) {
  // Beside the program, as the build leaves them: the file that is neither picture nor
  // recording is refused as a picture, as before modules.
  const OcrRun run =
      vireon::testing::RunOcrProcess(VIREON_OCR_PROGRAM, {"--font", dir_.File("font.nftr"), dir_.File("clip.mkv")});
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("cannot read image \"" + dir_.File("clip.mkv") + "\""), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("module"), std::string::npos) << run.err;
}

}  // namespace
