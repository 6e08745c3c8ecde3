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

  // `environment` as env(1) takes it: "-u", "NAME" removes a variable, "NAME=value" sets one.
  static OcrRun Execute(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {}) {
    return vireon::testing::RunOcrProcess(VIREON_OCR_PROGRAM, arguments, environment);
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

// Files below `folder`, none when it does not exist.
std::size_t FilesBelow(const std::string& folder) {
  std::size_t count = 0;
  std::error_code error;
  for (auto entry = std::filesystem::recursive_directory_iterator(folder, error);
       !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error)) {
    count += entry->is_regular_file() ? 1 : 0;
  }
  return count;
}

// A run keeps the prepared font of the engine it reads with in the user's cache folder,
// and the next run reads it from there with the same result; --no-cache reads none and
// leaves none.
TEST_F(OcrProcess, KeepsOneCacheEntryPerFontUnlessAskedNotTo) {
  const struct {
    const char* folder;
    std::vector<std::string> options;
    std::size_t entries;
  } cases[] = {{"cache-used", {}, 1}, {"cache-skipped", {"--no-cache"}, 0}, {"classic-cache-used", {"--engine", "classic"}, 1},
               {"classic-cache-skipped", {"--engine", "classic", "--no-cache"}, 0}};
  for (const auto& c : cases) {
    const std::string cache = dir_.File(c.folder);
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"--font", dir_.File("font.nftr"), dir_.File("shot.bmp")});
    std::vector<std::string> uncached = arguments;
    uncached.insert(uncached.begin(), "--no-cache");
    const OcrRun plain = Execute(uncached, {"XDG_CACHE_HOME=" + dir_.File("unused-cache")});
    EXPECT_FALSE(plain.out.empty()) << c.folder;
    for (int run = 0; run < 2; ++run) {
      const OcrRun read = Execute(arguments, {"XDG_CACHE_HOME=" + cache});
      EXPECT_EQ(read.status, 0) << read.err;
      EXPECT_EQ(read.out, plain.out) << c.folder << " run " << run;
      EXPECT_EQ(FilesBelow(cache), c.entries) << c.folder << " run " << run;
    }
  }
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

struct NoScreenCase {
  const char* name;
  std::vector<std::string> environment;
  const char* reason;  // part of the one line on standard error
};

class WatchWithoutScreen : public OcrProcess, public ::testing::WithParamInterface<NoScreenCase> {};

// Where no X11 screen can be read, the watch says why in one line and ends at once.
TEST_P(WatchWithoutScreen, SaysWhyInOneLineAndExitsWithOne) {
  const OcrRun run = Execute({"--font", dir_.File("font.nftr"), "--watch", "0,0,100,50", "--websocket", "1"},
                              GetParam().environment);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find(std::string("vireon-ocr: --watch cannot read the screen: ") + GetParam().reason),
            std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Watch, WatchWithoutScreen,
    ::testing::Values(
        NoScreenCase{"OffscreenPlatform", {"QT_QPA_PLATFORM=offscreen"},
                     "it reads X11 screens only, and QT_QPA_PLATFORM asks for \"offscreen\""},
        NoScreenCase{"WaylandPlatform", {"-u", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=wayland"},
                     "it reads X11 screens only, and QT_QPA_PLATFORM asks for \"wayland\""},
        NoScreenCase{"NoDisplay",
                     {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE=tty"},
                     "there is no X11 display (DISPLAY is not set)"},
        NoScreenCase{"WaylandSession",
                     {"-u", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY=wayland-0", "DISPLAY=:0"},
                     "a Wayland session does not let programs read it"},
        // Qt's X11 platform ends the whole program when the display cannot be reached.
        NoScreenCase{"DisplayGone",
                     {"-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE=x11", "DISPLAY=:7913"},
                     "the X11 display \":7913\" cannot be reached"}),
    [](const ::testing::TestParamInfo<NoScreenCase>& test) { return std::string(test.param.name); });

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
