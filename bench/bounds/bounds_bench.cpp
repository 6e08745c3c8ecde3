// Peak memory and time of each engine on the adversarial pictures of the bounded tests
// (tests/regression/adversarial_reading_test.cpp), with a font of every glyph GNU Unifont
// draws (about 57,000) and one of printable ASCII, whole and through a selection. Each
// reading runs in a process of its own, forked once the fonts and the picture are ready,
// so its peak resident memory is its own; the table gives that peak beside the resident
// memory before the reading (fonts and picture), and CPU time.
//
//   bounds_bench [NAME-PART]   only the pictures whose name holds NAME-PART
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/memory_surface.h"
#include "platform/text_holder.h"
#include "recognition/classic/recognition_run.h"
#include "recognition/exact/exact_blocks.h"
#include "recognition/exact/exact_reader.h"
#include "tests/support/adversarial_pictures.h"
#include "tests/support/engine_font.h"
#include "tests/support/unifont_font.h"

namespace vireon {
namespace {

using testing::EngineFont;

std::unique_ptr<EngineFont> MakeFont(const std::string& name, std::u16string_view codes) {
  return testing::MakeEngineFont(name, codes);
}

struct Kind {
  std::string name;
  std::function<Picture(const DecodedFont&)> make;
  exact::PixelRect selection;
};

std::vector<Kind> Kinds() {
  constexpr exact::PixelRect kDialogue{36, 435, 656, 554};
  std::vector<Kind> kinds;
  for (const testing::LcdLook look : {testing::LcdLook::Scanlines, testing::LcdLook::Grid}) {
    for (int factor = 2; factor <= 4; ++factor) {
      const std::string name = std::string("DS ") + std::to_string(factor) + "x, " + (look == testing::LcdLook::Scanlines ? "scanlines" : "grid");
      kinds.push_back({name, [=](const DecodedFont& font) { return testing::LcdPicture(testing::DsScreenshot(font), factor, look); },
                       kDialogue});
    }
  }
  kinds.push_back({"noise 1920x1080", [](const DecodedFont&) { return testing::NoisePicture(1920, 1080, 3); }, kDialogue});
  kinds.push_back({"checkerboard 1 px 1920x1080", [](const DecodedFont&) { return testing::CheckerboardPicture(1920, 1080, 1); }, kDialogue});
  kinds.push_back({"checkerboard 7 px 1920x1080", [](const DecodedFont&) { return testing::CheckerboardPicture(1920, 1080, 7); }, kDialogue});
  kinds.push_back({"every colour 1920x1080", [](const DecodedFont&) { return testing::EveryColourPicture(1920, 1080); }, kDialogue});
  kinds.push_back({"dense text 1920x1080", [](const DecodedFont& font) { return testing::DenseTextPicture(font, 1920, 1080); }, kDialogue});
  kinds.push_back({"noise strip 1x4320", [](const DecodedFont&) { return testing::NoisePicture(1, 4320, 4); }, {0, 0, 0, 4319}});
  kinds.push_back({"noise strip 7680x1", [](const DecodedFont&) { return testing::NoisePicture(7680, 1, 5); }, {0, 0, 7679, 0}});
  kinds.push_back({"8K desktop capture", [](const DecodedFont& font) { return testing::DesktopCapture(font, 7680, 4320); },
                   {190, 290, 1300, 900}});
  return kinds;
}

double Megabytes(long kilobytes) { return static_cast<double>(kilobytes) / 1024.0; }

const char* Outcome(exact::BudgetStop stop) {
  switch (stop) {
    case exact::BudgetStop::None: return "read";
    case exact::BudgetStop::Time: return "time budget";
    case exact::BudgetStop::Memory: return "memory budget";
  }
  return "";
}

// The process's resident memory now, in megabytes.
double ResidentMegabytes() {
  long pages = 0, resident = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Runs `reading` in a child process and prints one table row.
void Measure(const std::string& row, const std::function<std::string()>& reading) {
  const double before = ResidentMegabytes();
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return;
  std::fflush(stdout);
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    const std::string outcome = reading();
    if (write(pipeEnds[1], outcome.data(), outcome.size()) < 0) _exit(1);
    _exit(0);
  }
  close(pipeEnds[1]);
  const auto start = std::chrono::steady_clock::now();
  char buffer[128] = {};
  const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer - 1);
  close(pipeEnds[0]);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  const std::string outcome = got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : "died";
  std::printf("| %s | %.2f | %.2f | %.0f | %.0f | %s |\n", row.c_str(), cpu, wall, before, Megabytes(usage.ru_maxrss), outcome.c_str());
}

}  // namespace
}  // namespace vireon

int main(int argc, char** argv) {
  using namespace vireon;
  const std::string only = argc > 1 ? argv[1] : "";
  std::u16string ascii;
  for (char16_t c = u' '; c <= u'~'; ++c) ascii += c;
  const auto large = MakeFont("57,086 glyphs", testing::AllUnifontCodes());
  const auto small = MakeFont("95 glyphs", ascii);
  if (!large || !small) {
    std::fprintf(stderr, "GNU Unifont (package unifont) is not installed\n");
    return 1;
  }
  std::printf("| picture | engine | font | read | CPU s | wall s | MB before | peak MB | outcome |\n");
  std::printf("|---|---|---|---|---|---|---|---|---|\n");
  for (const Kind& kind : Kinds()) {
    if (kind.name.find(only) == std::string::npos) continue;
    const Picture picture = kind.make(large->exact->Font());
    for (const EngineFont* font : {large.get(), small.get()}) {
      const std::string prefix = kind.name + " | exact | " + font->name;
      Measure(prefix + " | whole", [&] {
        const exact::ExactScreen screen = exact::ReadScreen(*font->exact, picture);
        return std::string(Outcome(screen.stopped)) + ", " + std::to_string(screen.work / 1000000) + " M units";
      });
      Measure(prefix + " | selection", [&] {
        const exact::ExactReading reading = exact::ReadExact(*font->exact, picture, kind.selection);
        return std::string(Outcome(reading.stopped)) + ", " + std::to_string(reading.work / 1000000) + " M units";
      });
    }
    for (const EngineFont* font : {large.get(), small.get()}) {
      const std::string prefix = kind.name + " | classic | " + font->name;
      const auto classic = [&](const exact::PixelRect& rect) {
        return [&, rect] {
          MemorySurface surface(picture.width, picture.height, PackColor(255, 255, 255));
          surface.SetPicture(picture);
          MemoryText text;
          RunRecognition(*font->classic, surface, text, static_cast<float>(rect.left), static_cast<float>(rect.top), ColorOrder::Normal,
                         static_cast<float>(rect.right), static_cast<float>(rect.bottom));
          return std::string("read");
        };
      };
      Measure(prefix + " | whole", classic({0, 0, picture.width - 1, picture.height - 1}));
      Measure(prefix + " | selection", classic(kind.selection));
    }
  }
  return 0;
}
