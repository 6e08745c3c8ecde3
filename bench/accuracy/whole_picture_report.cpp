// The whole-picture accuracy report: reads every whole kind of the generated corpus (both
// screens as players capture them: a frame, an emulator's window, desktops, turned
// screens, scenery alone) with the exact engine and no selection, the screens found by
// the engine itself, and prints per kind the screens found, exact readings, the
// character error rate (CER), empty readings, readings more than 5% longer than their
// truth, and the time per reading.
//
//   whole_picture_report [--seed N] [--samples N] [--kind NAME]... [--misses]
//
// Seed 1 is for tuning, seed 2 is held out for the README's figures, seed 3 is the CI
// table test's. Run it under `ulimit -v 4000000`.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "platform/text_holder.h"
#include "recognition/exact/exact_screens.h"
#include "tests/support/accuracy/desktop_corpus.h"

namespace vireon::bench {
namespace {

struct Options {
  std::uint64_t seed = 2;
  int samples = 12;
  std::vector<std::string> kinds;
  bool misses = false;
};

struct Tally {
  int samples = 0;
  int screensFound = 0;  // samples whose two screens were found where they are
  int exact = 0;
  int empty = 0;
  int tooLong = 0;
  long edits = 0;
  long characters = 0;
  long read = 0;
  double seconds = 0;
  std::vector<std::string> misses;
};

bool Near(const PixelRect& a, const PixelRect& b) {
  auto close = [](int x, int y) { return x - y <= 2 && y - x <= 2; };
  return close(a.left, b.left) && close(a.top, b.top) && close(a.right, b.right) && close(a.bottom, b.bottom);
}

int Run(const Options& options) {
  testing::CorpusFonts fonts;
  std::printf("Seed %llu, %d pictures per kind\n\n", static_cast<unsigned long long>(options.seed), options.samples);
  std::printf("| kind | what | screens found | exact readings | CER | empty | over 5%% longer | ms per reading |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  Tally all;
  for (std::size_t kind = 0; kind < testing::WholeKinds().size(); ++kind) {
    const testing::WholeKind& whole = testing::WholeKinds()[kind];
    bool wanted = options.kinds.empty();
    for (const auto& name : options.kinds) wanted = wanted || name == whole.name;
    if (!wanted) continue;
    Tally tally;
    for (int number = 0; number < options.samples; ++number) {
      auto made = testing::MakeWholeSample(fonts, options.seed, kind, number);
      if (!made.ok()) {
        std::cerr << whole.name << ": " << made.error() << "\n";
        return 1;
      }
      const testing::WholeSample& sample = made.value();
      const auto started = std::chrono::steady_clock::now();
      const exact::PictureReading reading = exact::ReadPicture(*sample.font->index, sample.shot.picture);
      tally.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      bool found = reading.screens.size() == sample.shot.screens.size();
      for (std::size_t i = 0; found && i < reading.screens.size(); ++i) found = Near(reading.screens[i].box, sample.shot.screens[i]);
      const std::u16string text = testing::NormalisedText(reading.reading.text);
      const int edits = testing::EditDistance(text, sample.expected);
      ++tally.samples;
      tally.screensFound += found ? 1 : 0;
      tally.exact += edits == 0 ? 1 : 0;
      tally.empty += text.empty() && !sample.expected.empty() ? 1 : 0;
      tally.tooLong += static_cast<double>(text.size()) > 1.05 * static_cast<double>(sample.expected.size()) ? 1 : 0;
      tally.edits += edits;
      tally.characters += static_cast<long>(sample.expected.size());
      tally.read += static_cast<long>(text.size());
      if (edits != 0 || !found) {
        tally.misses.push_back("#" + std::to_string(number) + " (" + sample.detail + (found ? "" : ", screens missed") + "): read \"" +
                               ToUtf8(text) + "\" for \"" + ToUtf8(sample.expected) + "\"");
      }
    }
    char cer[32];
    if (tally.characters > 0) {
      std::snprintf(cer, sizeof cer, "%.3f", static_cast<double>(tally.edits) / static_cast<double>(tally.characters));
    } else {
      std::snprintf(cer, sizeof cer, "%ld read", tally.read);
    }
    std::printf("| %s | %s | %d/%d | %d/%d | %s | %d | %d | %.1f |\n", whole.name.c_str(), whole.description.c_str(), tally.screensFound,
                tally.samples, tally.exact, tally.samples, cer, tally.empty, tally.tooLong, 1000.0 * tally.seconds / std::max(1, tally.samples));
    std::fflush(stdout);
    if (options.misses) {
      for (const auto& miss : tally.misses) std::printf("    %s: %s\n", whole.name.c_str(), miss.c_str());
    }
  }
  return 0;
}

}  // namespace
}  // namespace vireon::bench

int main(int argc, char** argv) {
  vireon::bench::Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool hasValue = i + 1 < argc;
    if (argument == "--seed" && hasValue) options.seed = std::stoull(argv[++i]);
    else if (argument == "--samples" && hasValue) options.samples = std::stoi(argv[++i]);
    else if (argument == "--kind" && hasValue) options.kinds.emplace_back(argv[++i]);
    else if (argument == "--misses") options.misses = true;
    else {
      std::cerr << "usage: whole_picture_report [--seed N] [--samples N] [--kind NAME]... [--misses]\n";
      return 2;
    }
  }
  return vireon::bench::Run(options);
}
