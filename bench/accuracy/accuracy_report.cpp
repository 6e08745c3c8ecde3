// The accuracy report: reads every kind of the generated corpus with the exact engine and
// prints, per kind, exact readings, the character error rate (CER), the share of empty
// readings and the time per reading, beside Tesseract's CER on the same selections when
// it is installed.
//
//   accuracy_report [--seed N] [--samples N] [--kind NAME]... [--no-tesseract] [--misses [--number N] [--pictures DIR]]
//
// Seed 1 is for tuning the engine, seed 2 is held out for the README's figures, seed 3 is
// the CI table test's. Run it under `ulimit -v 4000000`.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "bench/accuracy/tesseract_run.h"
#include "platform/text_holder.h"
#include "recognition/exact/exact_reader.h"
#include "tests/support/accuracy/corpus_sample.h"
#include "tests/support/nftr_builder.h"

namespace vireon::bench {
namespace {

struct Options {
  std::uint64_t seed = 2;
  int samples = 12;
  std::vector<std::string> kinds;
  bool tesseract = true;
  bool misses = false;
  std::optional<int> number;  // only this sample of each kind
  std::string pictures;       // a folder the selections of misses are written to
};

struct Tally {
  int samples = 0;
  int exact = 0;
  int empty = 0;
  int outOfMemory = 0;
  long edits = 0;
  long characters = 0;
  double seconds = 0;
  int tesseractSamples = 0;
  long tesseractEdits = 0;
  long tesseractCharacters = 0;
  std::vector<std::string> failures;
};

bool Wanted(const Options& options, const std::string& kind) {
  if (options.kinds.empty()) return true;
  for (const auto& name : options.kinds) {
    if (name == kind) return true;
  }
  return false;
}

std::string Ratio(long part, long whole) {
  if (whole == 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(part) / static_cast<double>(whole));
  return text;
}

std::string Shown(const std::u16string& text) {
  std::string out = ToUtf8(text);
  for (auto& c : out) {
    if (c == '\n') c = '|';
  }
  return out;
}

int Run(const Options& options) {
  testing::CorpusFonts fonts;
  const bool tesseract = options.tesseract && TesseractInstalled();
  testing::TempDir folder;
  const auto& kinds = testing::CorpusKinds();
  std::cout << "seed " << options.seed << ", " << options.samples << " samples per kind" << (tesseract ? "" : ", without Tesseract") << "\n\n";
  std::cout << "| kind | what | exact readings | CER | empty | ms per reading | Tesseract CER |\n|---|---|---|---|---|---|---|\n";
  Tally total;
  for (std::size_t kind = 0; kind < kinds.size(); ++kind) {
    if (!Wanted(options, kinds[kind].name)) continue;
    Tally tally;
    for (int number = 0; number < options.samples; ++number) {
      if (options.number && *options.number != number) continue;
      auto made = testing::MakeSample(fonts, options.seed, kind, number);
      if (!made.ok()) {
        tally.failures.push_back(made.error());
        continue;
      }
      const testing::CorpusSample& sample = made.value();
      const auto start = std::chrono::steady_clock::now();
      std::u16string text;
      exact::ExactReading reading;
      // A reading that runs out of the memory limit counts as an empty one, and says so.
      try {
        reading = exact::ReadExact(*sample.font->index, sample.picture.picture, sample.selection);
        text = reading.text;
      } catch (const std::bad_alloc&) {
        ++tally.outOfMemory;
      }
      tally.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const std::u16string read = testing::NormalisedText(text);
      const int edits = testing::EditDistance(read, sample.expected);
      ++tally.samples;
      tally.exact += edits == 0 ? 1 : 0;
      tally.empty += read.empty() ? 1 : 0;
      tally.edits += edits;
      tally.characters += static_cast<long>(sample.expected.size());
      if (options.misses && edits > 0) {
        std::cerr << kinds[kind].name << " #" << number << " (" << testing::NameOf(sample.pairing.font) << ", "
                  << testing::NameOf(sample.pairing.script) << ", " << sample.picture.detail << "): expected \"" << Shown(sample.expected)
                  << "\", read \"" << Shown(read) << "\" (" << (reading.path == exact::ReadingPath::Tolerant ? "tolerant" : "exact")
                  << " path, enlargement " << reading.enlargement << ", " << reading.inkColors.size() << " ink colours)\n";
        if (!options.pictures.empty()) {
          WritePpm(SelectionPicture(sample), options.pictures + "/" + kinds[kind].name + "-" + std::to_string(number) + ".ppm");
        }
      }
      if (tesseract) {
        if (const auto tesseractText = TesseractText(sample, folder.path())) {
          ++tally.tesseractSamples;
          tally.tesseractEdits += testing::EditDistance(testing::NormalisedText(*tesseractText), sample.expected);
          tally.tesseractCharacters += static_cast<long>(sample.expected.size());
        }
      }
    }
    char time[32];
    std::snprintf(time, sizeof time, "%.1f", tally.samples ? 1000 * tally.seconds / tally.samples : 0.0);
    std::cout << "| " << kinds[kind].name << " | " << kinds[kind].description << " | " << tally.exact << "/" << tally.samples << " | "
              << Ratio(tally.edits, tally.characters) << " | " << Ratio(tally.empty, tally.samples) << " | " << time << " | "
              << (tesseract ? Ratio(tally.tesseractEdits, tally.tesseractCharacters) : "-") << " |\n";
    if (tally.outOfMemory > 0) std::cerr << kinds[kind].name << ": " << tally.outOfMemory << " readings ran out of memory\n";
    for (const auto& failure : tally.failures) std::cerr << kinds[kind].name << ": not made: " << failure << "\n";
    total.samples += tally.samples;
    total.exact += tally.exact;
    total.empty += tally.empty;
    total.edits += tally.edits;
    total.characters += tally.characters;
    total.seconds += tally.seconds;
    total.tesseractEdits += tally.tesseractEdits;
    total.tesseractCharacters += tally.tesseractCharacters;
  }
  char time[32];
  std::snprintf(time, sizeof time, "%.1f", total.samples ? 1000 * total.seconds / total.samples : 0.0);
  std::cout << "| all | | " << total.exact << "/" << total.samples << " | " << Ratio(total.edits, total.characters) << " | "
            << Ratio(total.empty, total.samples) << " | " << time << " | "
            << (tesseract ? Ratio(total.tesseractEdits, total.tesseractCharacters) : "-") << " |\n";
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
    else if (argument == "--no-tesseract") options.tesseract = false;
    else if (argument == "--misses") options.misses = true;
    else if (argument == "--number" && hasValue) options.number = std::stoi(argv[++i]);
    else if (argument == "--pictures" && hasValue) options.pictures = argv[++i];
    else {
      std::cerr << "usage: accuracy_report [--seed N] [--samples N] [--kind NAME]... [--no-tesseract] [--misses [--number N] [--pictures DIR]]\n";
      return 2;
    }
  }
  return vireon::bench::Run(options);
}
